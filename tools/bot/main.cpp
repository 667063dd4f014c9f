// blockpop-bot: a strategy's move for a board, a whole board played out, or a Classic run.
//
//   blockpop-bot move    [options] BOARD   prints the tap ("tap X Y") or "none"
//   blockpop-bot board   [options] BOARD   plays BOARD to its end: its taps, then the result
//   blockpop-bot classic [options]         plays a Classic run on random boards
//
// BOARD is the driver's board format: ten rows of ten, top row first, separated by '/',
// '0'-'4' a colour and '.' an empty cell; "-" reads the ten rows from standard input.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "board/BoardRules.h"
#include "board/search/Bot.h"
#include "tools/bot/BoardRun.h"
#include "tools/bot/ClassicRun.h"

namespace {

// The defaults in parentheses are written by hand: 30 repeats ClassicRun::kMaxStages and "search"
// repeats the strategy set in main, so a change there needs one here.
constexpr const char* kUsage =
    "usage: blockpop-bot move|board [options] BOARD\n"
    "       blockpop-bot classic [options]\n"
    "options: --strategy random|greedy|search (search)  --level 1|2 (1)  --seed N (1)\n"
    "         --budget-pops N  --budget-ms MS (search work per move; a time budget is not\n"
    "         repeatable)  --stages N (classic: the cap, 30)\n"
    "BOARD: ten rows of ten, top row first, separated by '/' ('0'-'4', '.'), or - for stdin\n";

// Returns the exit code 2, so that a caller can write `return Usage(...)`. The text goes to
// stderr, which leaves stdout to results.
int Usage(const std::string& why) {
  std::fprintf(stderr, "blockpop-bot: %s\n%s", why.c_str(), kUsage);
  return 2;
}

// strtoll has to consume the whole text: "" leaves `end` at the start and "12x" leaves it at 'x',
// and both give nullopt, as does a value outside lo..hi (both ends included).
std::optional<long long> Int(const char* text, long long lo, long long hi) {
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || v < lo || v > hi) return std::nullopt;
  return v;
}

// Exactly the driver's form: ten rows of ten characters.
std::optional<board::Grid> ParseBoard(std::string text, std::string& error) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  int rows = 0;
  size_t start = 0;
  while (true) {
    const size_t end = text.find_first_of("/\n", start);
    // A view into `text`, not a copy. In a well-formed board the first row is characters 0 to 9,
    // its separator is at 10 and the next row starts at 11.
    std::string_view row(text.data() + start,
                         (end == std::string::npos ? text.size() : end) - start);
    // Input with CRLF line ends is split at '\n', and the '\r' left behind would count as an
    // eleventh character.
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    ++rows;
    if (row.size() != board::WIDTH) {
      error = "row " + std::to_string(rows) + " has " + std::to_string(row.size()) +
              " characters, not ten";
      return std::nullopt;
    }
    // Tested after the row is measured, so a '/' after the tenth row is refused as an empty row
    // 11, and an empty text as a row 1 of 0 characters.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (rows != board::HEIGHT) {
    error = std::to_string(rows) + " rows, not ten";
    return std::nullopt;
  }
  // The shape has been checked by now, so a refusal here is put down to the characters.
  std::optional<board::Grid> grid = board::Grid::Parse(text);
  if (!grid) error = "only '0'-'4' and '.' may stand in a row";
  return grid;
}

}  // namespace

// Reads all options before it builds the bot, then runs the one command. Results, "none" among
// them, exit with 0; bad arguments and bad boards leave through Usage with 2.
int main(int argc, char** argv) {
  if (argc < 2) return Usage("no command");
  const std::string command = argv[1];
  if (command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command != "move" && command != "board" && command != "classic") {
    return Usage("unknown command \"" + command + "\"");
  }
  bot::BotOptions options;
  options.strategy = bot::Strategy::Search;
  int stages = bot::ClassicRun::kMaxStages;
  std::string boardText;
  bool haveBoard = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // The length test lets "-" (the board from standard input) through to the positional branch
    // below.
    if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      if (!value) return Usage(arg + " needs a value");
      // The value is skipped here for all options at once, so an option without a value would have
      // to be handled before this point.
      ++i;
      if (arg == "--strategy") {
        const auto s = bot::Bot::ParseStrategy(value);
        if (!s) return Usage(std::string("unknown strategy \"") + value + "\"");
        options.strategy = *s;
      } else if (arg == "--level") {
        const auto v = Int(value, 1, 2);
        if (!v) return Usage("--level takes 1 or 2");
        options.level = static_cast<int>(*v);
      } else if (arg == "--seed") {
        const auto v = Int(value, 0, 0x7FFFFFFFFFFFFFFFLL);
        if (!v) return Usage("--seed takes a whole number >= 0");
        options.seed = static_cast<uint64_t>(*v);
      } else if (arg == "--budget-pops") {
        const auto v = Int(value, 0, 1LL << 40);
        if (!v) return Usage("--budget-pops takes a whole number >= 0");
        options.budget.pops = *v;
      } else if (arg == "--budget-ms") {
        char* end = nullptr;
        const double v = std::strtod(value, &end);
        // Written as a negated range because strtod also reads "nan": its comparisons are false,
        // so the negation refuses it, where `v < 0 || v > 1e7` would let it pass.
        if (end == value || *end != '\0' || !(v >= 0 && v <= 1e7)) {
          return Usage("--budget-ms takes a number of milliseconds >= 0");
        }
        options.budget.millis = v;
      } else if (arg == "--stages") {
        const auto v = Int(value, 1, 1000);
        if (!v) return Usage("--stages takes a whole number from 1 to 1000");
        stages = static_cast<int>(*v);
      } else {
        return Usage("unknown option " + arg);
      }
    } else if (!haveBoard && command != "classic") {
      boardText = arg;
      haveBoard = true;
    } else {
      return Usage("unexpected argument \"" + arg + "\"");
    }
  }

  bot::Bot player(options);
  if (command == "classic") {
    // The boards have a generator of their own that the bot is not handed, so the draws a strategy
    // makes do not shift which boards follow.
    bot::Rng boards(bot::Rng::Derive(options.seed, 0xC1A551C));
    const bot::ClassicRun run = bot::ClassicRun::Play(player, boards, stages);
    for (const bot::ClassicRun::Stage& s : run.stages) {
      std::printf("stage %d target %d start %d points %d bonus %d moves %d left %d %s\n", s.stage,
                  s.target, s.scoreBefore, s.board.points, s.board.bonus, s.board.moves,
                  s.board.remaining, s.cleared ? "cleared" : "missed");
    }
    std::printf("classic %s: stage %d, %d cleared, score %d, moves %d, %.1f ms thinking\n",
                bot::Bot::StrategyName(options.strategy), run.stageReached(), run.stagesCleared(),
                run.score, run.moves, run.seconds * 1e3);
    return 0;
  }

  if (!haveBoard) return Usage("no BOARD given");
  // Joins the lines with '/' into the form the argument has, skipping blank ones; reading goes on
  // to the end of the input.
  if (boardText == "-") {
    boardText.clear();
    std::string line;
    while (std::getline(std::cin, line)) {
      if (line.empty() || line == "\r") continue;
      if (!boardText.empty()) boardText += '/';
      boardText += line;
    }
  }
  std::string error;
  const std::optional<board::Grid> grid = ParseBoard(boardText, error);
  if (!grid) return Usage("BOARD: " + error);

  if (command == "move") {
    const std::optional<board::Cell> move = player.ChooseMove(*grid);
    if (move) {
      // The second line is a driver comment, so the output can be fed to the driver as is.
      std::printf("tap %d %d\n", move->x, move->y);
      // Read after ChooseMove, as it concerns the move just chosen; a negative value means there
      // is no figure to print.
      if (player.expected() >= 0) {
        std::printf("# expects %d points and bonus to the end of the board\n", player.expected());
      }
    } else {
      std::printf("none\n");
    }
    return 0;
  }
  // A whole board, pop by pop.
  board::Grid g = *grid;
  int points = 0, moves = 0;
  // Follows the rules of BoardRun::Play, written out here so that each pop can be printed; a
  // change to how a board ends belongs in both.
  while (const std::optional<board::Cell> move = player.ChooseMove(g)) {
    const int removed = board::Pop(g, move->x, move->y);
    if (removed < 2) break;
    std::printf("pop %d %d: %d blocks, %d points\n", move->x, move->y, removed,
                board::ScoreByBlockCount(removed));
    points += board::ScoreByBlockCount(removed);
    ++moves;
  }
  const int left = board::CountBlocks(g);
  // A group can still be there if the loop stopped on a pop of fewer than two blocks; the bonus is
  // then 0.
  const int bonus = board::HasGroupOfTwo(g) ? 0 : board::BonusScore(left);
  std::printf("board %s: points %d bonus %d total %d moves %d left %d\n",
              bot::Bot::StrategyName(options.strategy), points, bonus, points + bonus, moves, left);
  return 0;
}
