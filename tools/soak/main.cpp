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
#include <cstdlib>
#include <optional>
#include <string>

#include "tools/soak/Chaos.h"
#include "tools/soak/Soak.h"

namespace {

constexpr const char* kUsage =
    "usage: blockpop-soak [--games N] [--seed S] [--chaos 0-3] [--game I] [--processes N]\n"
    "                     [--shard K/N] [--frame-cap N] [--stage-cap N]\n"
    "                     [--strategy random|greedy|search]\n"
    "                     [--level 1|2] [--data-dir DIR] [--verbose]\n";

int Usage(const std::string& why) {
  std::fprintf(stderr, "blockpop-soak: %s\n%s", why.c_str(), kUsage);
  return 2;
}

std::optional<long long> Int(const char* text, long long lo, long long hi) {
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || v < lo || v > hi) return std::nullopt;
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  soak::SoakOptions options;
  int only = -1;
  int processes = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--verbose") {
      options.verbose = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (i + 1 >= argc) return Usage("unknown or incomplete option " + arg);
    const char* value = argv[++i];
    if (arg == "--games") {
      const auto v = Int(value, 0, 100000000);
      if (!v) return Usage("--games takes a whole number >= 0");
      options.games = static_cast<int>(*v);
    } else if (arg == "--seed") {
      const auto v = Int(value, 0, 0x7FFFFFFFFFFFFFFFLL);
      if (!v) return Usage("--seed takes a whole number >= 0");
      options.seed = static_cast<uint64_t>(*v);
    } else if (arg == "--chaos") {
      const auto v = Int(value, 0, soak::Chaos::kMaxLevel);
      if (!v) return Usage("--chaos takes 0, 1, 2 or 3");
      options.chaos = static_cast<int>(*v);
    } else if (arg == "--game") {
      const auto v = Int(value, 0, 100000000);
      if (!v) return Usage("--game takes a game number >= 0");
      only = static_cast<int>(*v);
    } else if (arg == "--frame-cap") {
      const auto v = Int(value, 1, 10000000);
      if (!v) return Usage("--frame-cap takes a whole number >= 1");
      options.frameCap = static_cast<int>(*v);
    } else if (arg == "--processes") {
      const auto v = Int(value, 1, 64);
      if (!v) return Usage("--processes takes 1 to 64");
      processes = static_cast<int>(*v);
    } else if (arg == "--stage-cap") {
      const auto v = Int(value, 1, 1000);
      if (!v) return Usage("--stage-cap takes a stage from 1 to 1000");
      options.stageCap = static_cast<int>(*v);
    } else if (arg == "--shard") {
      // K/N: the games whose number is K modulo N (shared by --processes, if more than one).
      const std::string s = value;
      const size_t slash = s.find('/');
      const auto n =
          slash == std::string::npos ? std::nullopt : Int(s.substr(slash + 1).c_str(), 1, 1000);
      const auto k = n ? Int(s.substr(0, slash).c_str(), 0, *n - 1) : std::nullopt;
      if (!k) return Usage("--shard takes K/N with 0 <= K < N");
      options.shard = static_cast<int>(*k);
      options.shards = static_cast<int>(*n);
    } else if (arg == "--strategy") {
      const auto s = bot::Bot::ParseStrategy(value);
      if (!s) return Usage(std::string("unknown strategy \"") + value + "\"");
      options.bot.strategy = *s;
    } else if (arg == "--level") {
      const auto v = Int(value, 1, 2);
      if (!v) return Usage("--level takes 1 or 2");
      options.bot.level = static_cast<int>(*v);
    } else if (arg == "--data-dir") {
      options.dataDir = value;
    } else {
      return Usage("unknown option " + arg);
    }
  }
  return soak::Soak(options).Run(stdout, only, processes) == 0 ? 0 : 1;
}
