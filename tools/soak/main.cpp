// blockpop-soak: whole games through the driver's commands in this process, the bot
// choosing the taps, chaos mixed in, invariants checked after every frame.
//
//   blockpop-soak [--games N] [--seed S] [--chaos 0-3] [--game I] [--processes N]
//                 [--shard K/N] [--frame-cap N] [--stage-cap N] [--strategy random|greedy|search]
//                 [--level 1|2] [--data-dir DIR] [--verbose]
//
// Exit status 0 when every game held, 1 when one failed (each failure prints the driver
// lines that replay it), 2 for a bad command line.

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "engine/cli/CommandLine.h"
#include "tools/driver/Driver.h"

#include "tools/soak/Chaos.h"
#include "tools/soak/Soak.h"

namespace {

constexpr const char* kUsage =
    "usage: blockpop-soak [--games N] [--seed S] [--chaos 0-3] [--game I] [--processes N]\n"
    "                     [--shard K/N] [--frame-cap N] [--stage-cap N]\n"
    "                     [--strategy random|greedy|search]\n"
    "                     [--level 1|2] [--data-dir DIR] [--verbose] [--help] [--version]\n";

}  // namespace

// A fault in setting up the command line (a programming mistake) or out of memory: one line.
int main(int argc, char** argv) try {
  using eng::cli::Whole;
  soak::SoakOptions options;
  int only = -1;
  int processes = 1;
  CLI::App app(
      "Whole games through the driver's commands, the bot choosing the taps, chaos mixed in, "
      "invariants checked after every frame. Exit status 0 when every game held, 1 when one "
      "failed (each failure prints the driver lines that replay it), 2 for a bad command line.",
      "blockpop-soak");
  eng::cli::Prepare(app);
  app.add_option("--games", options.games, "Games to play (100)")
      ->type_name("N")
      ->check(Whole(0, 100000000, "takes a whole number >= 0"));
  app.add_option("--seed", options.seed, "Seed of the games (1)")
      ->type_name("S")
      ->check(Whole(0, 0x7FFFFFFFFFFFFFFFLL, "takes a whole number >= 0"));
  app.add_option("--chaos", options.chaos, "Chaos level, 0 to 3 (0)")
      ->type_name("0-3")
      ->check(Whole(0, soak::Chaos::kMaxLevel, "takes 0, 1, 2 or 3"));
  app.add_option("--game", only, "Play only game number I")
      ->type_name("I")
      ->check(Whole(0, 100000000, "takes a game number >= 0"));
  app.add_option("--frame-cap", options.frameCap, "Frames a board may take (20000)")
      ->type_name("N")
      ->check(Whole(1, 10000000, "takes a whole number >= 1"));
  app.add_option("--processes", processes, "Processes sharing the games (1)")
      ->type_name("N")
      ->check(Whole(1, 64, "takes 1 to 64"));
  app.add_option("--stage-cap", options.stageCap, "The Classic stage a run stops at (30)")
      ->type_name("N")
      ->check(Whole(1, 1000, "takes a stage from 1 to 1000"));
  std::string shard, strategy;
  app.add_option("--shard", shard,
                 "Play the games whose number is K modulo N (shared by --processes)")
      ->type_name("K/N")
      ->check([&options](const std::string& s) -> std::string {
        const size_t slash = s.find('/');
        const auto n = slash == std::string::npos
                           ? std::nullopt
                           : driver::Driver::ParseInt(s.substr(slash + 1), 1, 1000);
        const auto k = n ? driver::Driver::ParseInt(s.substr(0, slash), 0, *n - 1) : std::nullopt;
        if (!k) return "takes K/N with 0 <= K < N";
        options.shard = static_cast<int>(*k);
        options.shards = static_cast<int>(*n);
        return "";
      });
  app.add_option("--strategy", strategy, "The bot's strategy (search)")
      ->type_name("random|greedy|search")
      ->check([&options](const std::string& v) -> std::string {
        const auto s = bot::Bot::ParseStrategy(v);
        if (!s) return "unknown strategy \"" + v + "\"";
        options.bot.strategy = *s;
        return "";
      });
  app.add_option("--level", options.bot.level, "The search's level, 1 or 2 (1)")
      ->type_name("1|2")
      ->check(Whole(1, 2, "takes 1 or 2"));
  app.add_option("--data-dir", options.dataDir, "Make the games' data folders in DIR")
      ->type_name("DIR");
  app.add_flag("--verbose", options.verbose, "Print every game's result");
  if (const std::optional<int> status = eng::cli::Parse(app, argc, argv, kUsage)) return *status;
  return soak::Soak(options).Run(stdout, only, processes) == 0 ? 0 : 1;
} catch (const std::exception& e) {
  std::fprintf(stderr, "blockpop-soak: %s\n", e.what());
  return 1;
}
