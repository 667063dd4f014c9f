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
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "board/BoardRules.h"
#include "board/search/Bot.h"
#include "engine/cli/CommandLine.h"
#include "tools/bot/BoardRun.h"
#include "tools/bot/ClassicRun.h"

namespace {

constexpr const char* kUsage =
    "usage: blockpop-bot move|board [options] BOARD\n"
    "       blockpop-bot classic [options]\n"
    "       blockpop-bot --help | --version | COMMAND --help\n";

// Exactly the driver's form: ten rows of ten characters.
std::optional<board::Grid> ParseBoard(std::string text, std::string& error) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // Rows are counted from 1 and checked in order, so the error names the first row of a wrong
  // length: if the second row has nine cells, the text is "row 2 has 9 characters, not ten". An
  // empty text still counts as one row, of 0 characters.
  int rows = 0;
  size_t start = 0;
  while (true) {
    // On the last row no separator is found and the row runs to the end of the text. A '/' after
    // the tenth row leads to an empty row 11, which is refused for its length.
    const size_t end = text.find_first_of("/\n", start);
    std::string_view row(text.data() + start,
                         (end == std::string::npos ? text.size() : end) - start);
    // In a file with CRLF line ends the '\r' stands before the '\n' and would make the row eleven
    // characters long.
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    ++rows;
    if (row.size() != board::WIDTH) {
      error = "row " + std::to_string(rows) + " has " + std::to_string(row.size()) +
              " characters, not ten";
      return std::nullopt;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (rows != board::HEIGHT) {
    error = std::to_string(rows) + " rows, not ten";
    return std::nullopt;
  }
  // The shape is known to be ten by ten by now, which is why a null from Parse is put down to the
  // characters.
  std::optional<board::Grid> grid = board::Grid::Parse(text);
  if (!grid) error = "only '0'-'4' and '.' may stand in a row";
  return grid;
}

}  // namespace

// A fault in setting up the command line (a programming mistake) or out of memory: one line.
int main(int argc, char** argv) try {
  using eng::cli::Whole;
  bot::BotOptions options;
  // An option left out of the command line leaves its variable untouched, so the values set here
  // and in `stages` are the defaults. They must be set before parsing, and the number in brackets
  // in each help text must be kept in step by hand.
  options.strategy = bot::Strategy::Search;
  int stages = bot::ClassicRun::kMaxStages;
  std::string boardText;
  CLI::App app("A strategy's move for a board, a whole board played out, or a Classic run.",
               "blockpop-bot");
  eng::cli::Prepare(app);
  // Exactly one subcommand must be given; the `front()` after parsing relies on it.
  app.require_subcommand(1, 1);
  app.footer(
      "BOARD: the driver's board format, ten rows of ten, top row first, separated by '/' "
      "('0'-'4' a colour, '.' an empty cell), or - to read the ten rows from standard input.");
  CLI::App* move = app.add_subcommand("move", "Print the tap (\"tap X Y\") for BOARD, or \"none\"");
  CLI::App* board = app.add_subcommand("board", "Play BOARD to its end: its taps, then the result");
  CLI::App* classic = app.add_subcommand("classic", "Play a Classic run on random boards");
  // All three commands write to the same `options`, which works because only one of them can be on
  // the command line.
  for (CLI::App* command : {move, board, classic}) {
    command->set_help_flag("-h,--help", "Print this help and exit");
    command->add_option("--strategy", options.strategy, "random, greedy or search (search)")
        ->type_name("NAME")
        ->transform(CLI::Validator(
            [](std::string& v) -> std::string {
              // The validator edits the word in place: CLI11 reads an enum from its number, so the
              // name is swapped for the number's text. A returned text that isn't empty is the
              // error shown.
              const auto s = bot::Bot::ParseStrategy(v);
              if (!s) return "unknown strategy \"" + v + "\"";
              v = std::to_string(static_cast<int>(*s));
              return "";
            },
            "", "strategy"));
    command->add_option("--level", options.level, "The search's level, 1 or 2 (1)")
        ->type_name("1|2")
        ->check(Whole(1, 2, "takes 1 or 2"));
    command->add_option("--seed", options.seed, "Seed (1)")
        ->type_name("N")
        ->check(Whole(0, 0x7FFFFFFFFFFFFFFFLL, "takes a whole number >= 0"));
    command->add_option("--budget-pops", options.budget.pops, "Search work per move, in pops")
        ->type_name("N")
        ->check(Whole(0, 1LL << 40, "takes a whole number >= 0"));
    command
        ->add_option("--budget-ms", options.budget.millis,
                     "Search time per move (a time budget is not repeatable)")
        ->type_name("MS")
        ->check([](const std::string& text) -> std::string {
          char* end = nullptr;
          const double v = std::strtod(text.c_str(), &end);
          // Three refusals: no number at all, something left over after it ("5ms" stops at the
          // 'm'), or a value out of range. The range test is negated so that a NaN, for which each
          // comparison is false, is refused too.
          if (end == text.c_str() || *end != '\0' || !(v >= 0 && v <= 1e7)) {
            return "takes a number of milliseconds >= 0";
          }
          return "";
        });
  }
  // Bound to `classic` alone, so the other two commands don't know it. It may go past kMaxStages,
  // which is only its default.
  classic->add_option("--stages", stages, "The stage the run stops at (30)")
      ->type_name("N")
      ->check(Whole(1, 1000, "takes a whole number from 1 to 1000"));
  for (CLI::App* command : {move, board}) {
    command->add_option("BOARD", boardText, "The board")->required();
  }
  // A status means the program is done, and it becomes the exit code.
  if (const std::optional<int> status = eng::cli::Parse(app, argc, argv, kUsage)) return *status;
  const std::string command = app.get_subcommands().front()->get_name();
  const auto refuse = [&app](const std::string& why) { return eng::cli::Refuse(app, why, kUsage); };

  bot::Bot player(options);
  if (command == "classic") {
    // The boards have a generator of their own, seeded from --seed and a fixed number and not from
    // the strategy, so runs of two strategies with one seed start drawing boards from the same
    // state.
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

  if (boardText == "-") {
    boardText.clear();
    std::string line;
    // Joins the lines with '/' into the form BOARD has as an argument: each row but the first gets
    // the separator in front. Blank lines are skipped, so they don't count as rows.
    while (std::getline(std::cin, line)) {
      if (line.empty() || line == "\r") continue;
      if (!boardText.empty()) boardText += '/';
      boardText += line;
    }
  }
  std::string error;
  const std::optional<board::Grid> grid = ParseBoard(boardText, error);
  if (!grid) return refuse("BOARD: " + error);

  if (command == "move") {
    const std::optional<board::Cell> move = player.ChooseMove(*grid);
    if (move) {
      // The second line is a driver comment, so the output can be fed to the driver as is.
      std::printf("tap %d %d\n", move->x, move->y);
      // A negative expectation means there is no figure to report, and the tap is then printed
      // alone.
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
  while (const std::optional<board::Cell> move = player.ChooseMove(g)) {
    const int removed = board::Pop(g, move->x, move->y);
    // A move that pops nothing would leave the board as it was, and the loop could go on choosing
    // it for ever.
    if (removed < 2) break;
    std::printf("pop %d %d: %d blocks, %d points\n", move->x, move->y, removed,
                board::ScoreByBlockCount(removed));
    points += board::ScoreByBlockCount(removed);
    ++moves;
  }
  const int left = board::CountBlocks(g);
  // The bonus belongs to a finished board only: while a group of two is left, as after the `break`
  // above, it is 0.
  const int bonus = board::HasGroupOfTwo(g) ? 0 : board::BonusScore(left);
  std::printf("board %s: points %d bonus %d total %d moves %d left %d\n",
              bot::Bot::StrategyName(options.strategy), points, bonus, points + bonus, moves, left);
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "blockpop-bot: %s\n", e.what());
  return 1;
}
