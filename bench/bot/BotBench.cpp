// The bot's figures: for each strategy the mean score per random board, the clear rate, the
// thinking time per move and per board, and the Classic stage reached. Every board and run
// is drawn from a fixed seed, so two runs print the same scores (times aside).
//
//   bp_bot_bench [--boards N] [--runs N] [--level2-boards N] [--level2-runs N] [--seed S]
//                [--only random,greedy,search1,search2]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/search/Bot.h"
#include "tools/bot/BoardRun.h"
#include "tools/bot/ClassicRun.h"

namespace {

// Reads the options into a Config, builds four players from it and hands those named in the list
// to Measure, which prints its rows straight to standard output. Measure plays single random
// boards first and Classic runs after them, with one Bot object serving both. Each board and run
// gets its own generator, derived from the seed and its index, so the players meet the same
// starting boards. Parsing has to finish before the players are built, since they take the seed
// from it.
struct Config {
  int boards = 200;
  int runs = 20;
  // Level 2 thinks about a hundred times longer per move: fewer boards by default.
  int level2Boards = 100;
  int level2Runs = 5;
  uint64_t seed = 1;
  std::string only = "random,greedy,search1,search2";
};

struct Player {
  const char* name;
  bot::BotOptions options;
  const char* scoreGoal;
  const char* stageGoal;
};

// Wraps both the list and the name in commas, so only whole entries match: "search" is not found
// in ",search1,search2,". Blanks are not trimmed, so " greedy" after a comma does not match.
bool Wanted(const Config& c, const char* name) {
  const std::string list = "," + c.only + ",";
  return list.find(std::string(",") + name + ",") != std::string::npos;
}

void Row(const std::string& figure, const std::string& value, const char* goal) {
  std::printf("%-58s %12s   %s\n", figure.c_str(), value.c_str(), goal);
}

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

void Measure(const Config& c, const Player& p) {
  const bool level2 = p.options.strategy == bot::Strategy::Search && p.options.level >= 2;
  // The level 2 counts act as upper limits, not replacements: with --boards 50 and the default
  // 100, level 2 plays 50.
  const int boards = level2 ? std::min(c.boards, c.level2Boards) : c.boards;
  const int runs = level2 ? std::min(c.runs, c.level2Runs) : c.runs;

  bot::Bot player(p.options);
  bot::Rng boardSeeds(c.seed);
  double total = 0, seconds = 0, slowest = 0;
  int cleared = 0;
  long moves = 0;
  for (int i = 0; i < boards; ++i) {
    // Seeded by index, so how many numbers one board draws does not shift the next board.
    bot::Rng rng(bot::Rng::Derive(c.seed, static_cast<uint64_t>(i)));
    const bot::BoardRun run = bot::BoardRun::Play(bot::BoardRun::RandomGrid(rng), player);
    total += run.total();
    cleared += run.cleared();
    moves += run.moves;
    seconds += run.seconds;
    slowest = std::max(slowest, run.slowest);
  }
  const std::string who = std::string("bot ") + p.name + ": ";
  const std::string over = " (" + std::to_string(boards) + " boards)";
  // Zero boards divides by 1 instead and prints 0.
  Row(who + "mean score per board" + over, Fixed(total / std::max(1, boards), 0), p.scoreGoal);
  Row(who + "clear rate", Fixed(100.0 * cleared / std::max(1, boards), 1) + " %", "");
  Row(who + "time per move", Fixed(1e3 * seconds / std::max(1L, moves), 4) + " ms", "");
  Row(who + "slowest move", Fixed(1e3 * slowest, 4) + " ms", "");
  Row(who + "time per board", Fixed(1e3 * seconds / std::max(1, boards), 2) + " ms",
      p.options.strategy == bot::Strategy::Search && p.options.level == 1 ? "under 5 ms" : "");

  // Without this, zero runs would give 0 / 0 as the mean and leave stageMin at its starting value.
  if (runs <= 0) return;
  double stageSum = 0;
  // One above the cap, so a run that ends at the cap still lowers it.
  int stageMin = bot::ClassicRun::kMaxStages + 1;
  int capped = 0;
  for (int i = 0; i < runs; ++i) {
    // The XOR gives the runs another seed base than the boards above, though both count i from 0.
    bot::Rng rng(bot::Rng::Derive(c.seed ^ 0xC1A551C, static_cast<uint64_t>(i)));
    const bot::ClassicRun run = bot::ClassicRun::Play(player, rng);
    stageSum += run.stageReached();
    stageMin = std::min(stageMin, run.stageReached());
    capped += run.capped(bot::ClassicRun::kMaxStages);
  }
  const std::string overRuns = " (" + std::to_string(runs) + " runs, cap 30)";
  Row(who + "Classic stage reached, mean" + overRuns, Fixed(stageSum / runs, 1), p.stageGoal);
  Row(who + "Classic stage reached, min", std::to_string(stageMin), "");
  Row(who + "Classic runs reaching the cap", std::to_string(capped) + " / " + std::to_string(runs),
      "");
}

int Usage() {
  std::fprintf(stderr,
               "usage: bp_bot_bench [--boards N] [--runs N] [--level2-boards N] "
               "[--level2-runs N] [--seed S] [--only random,greedy,search1,search2]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Config c;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Options come in pairs, so a last argument without a value ends in the usage text.
    if (i + 1 >= argc) return Usage();
    const char* v = argv[++i];
    char* end = nullptr;
    const long long n = std::strtoll(v, &end, 10);
    // Rejects empty text, trailing characters as in 12x, and negative numbers.
    const bool number = end != v && *end == '\0' && n >= 0;
    // Tested before the number check, because its value is a list of names.
    if (arg == "--only") {
      c.only = v;
    } else if (!number) {
      return Usage();
    } else if (arg == "--boards") {
      // Clamped while still long long, so the value fits the int it is cast to.
      c.boards = static_cast<int>(std::min(n, 1000000LL));
    } else if (arg == "--runs") {
      c.runs = static_cast<int>(std::min(n, 100000LL));
    } else if (arg == "--level2-boards") {
      c.level2Boards = static_cast<int>(std::min(n, 1000000LL));
    } else if (arg == "--level2-runs") {
      c.level2Runs = static_cast<int>(std::min(n, 100000LL));
    } else if (arg == "--seed") {
      c.seed = static_cast<uint64_t>(n);
    } else {
      return Usage();
    }
  }

  const Player players[] = {
      {"random", {bot::Strategy::Random, 1, c.seed, {}}, "", "fails within 6 stages"},
      {"greedy", {bot::Strategy::Greedy, 1, c.seed, {}}, "about 1,650", "fails within 6 stages"},
      {"search1", {bot::Strategy::Search, 1, c.seed, {}}, "about 4,400", "beyond stage 6"},
      {"search2", {bot::Strategy::Search, 2, c.seed, {}}, "about 5,400", "beyond stage 6"},
  };
  std::printf("%-58s %12s   %s\n", "figure", "value", "goal");
  for (const Player& p : players) {
    // A list that names no player leaves just the header line and exit status 0.
    if (Wanted(c, p.name)) Measure(c, p);
  }
  return 0;
}
