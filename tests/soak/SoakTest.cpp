/*
 * Tests the parts of the soak tool one by one and then together. The replay log is fed driver
 * lines and its script compared as text; the invariant checker is fed hand-made frames of state,
 * events and scene blocks, and answers nullopt when they hold or a message naming the fault. The
 * last tests play whole games, replay their recorded lines in the driver executable and compare
 * totals across process counts. The checker remembers earlier frames, so the order in which a test
 * feeds them matters.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "play/GameModes.h"
#include "tools/soak/Chaos.h"
#include "tools/soak/Invariants.h"
#include "tools/soak/ReplayLog.h"
#include "tools/soak/SoakGame.h"

namespace {

using soak::BlockScan;
using soak::Invariants;
using soak::Json;

TEST(SoakReplayLog, JoinsFramesAndLeavesQueriesOut) {
  soak::ReplayLog log;
  log.Comment("game 3");
  // The queries between frame lines don't break a run: 1 + 1 + 3 becomes "frames 5". A tap does
  // break it, and so does "frame 0.3", which leaves the "frames 2" after it on its own line.
  for (const char* line : {"mode classic", "load 1", "frames 1", "state", "frames 1", "events",
                           "frames 3", "tap 1 2", "frames 1", "frame 0.3", "frames 2"}) {
    log.Add(line);
  }
  EXPECT_EQ(log.Script(0),
            "# game 3\nmode classic\nload 1\nframes 5\ntap 1 2\nframes 1\nframe 0.3\nframes 2\n"
            "state\nevents\n");
}

TEST(SoakReplayLog, EachLaunchIsOneDriverRunOnTheSameFreshFolder) {
  soak::ReplayLog log;
  log.Launch(11);
  for (const char* line : {"press OnPlayButton", "frames 1", "state", "frames 1", "pause 1"}) {
    log.Add(line);
  }
  log.Launch(22);
  log.Add("frames 3");
  EXPECT_EQ(log.launches(), 2u);
  // The closing state and events queries belong to the last launch only, so this script ends with
  // its own last line, while the shell text has them once, in the second run.
  EXPECT_EQ(log.Script(0), "press OnPlayButton\nframes 2\npause 1\n");
  EXPECT_EQ(log.Shell("drv", true),
            "D=$(mktemp -d)\n"
            "drv --seed 11 --data-dir \"$D\" <<'EOF'\npress OnPlayButton\nframes 2\npause 1\nEOF\n"
            "drv --seed 22 --data-dir \"$D\" <<'EOF'\nframes 3\nstate\nevents\nEOF\n");
}

// A settled One Stage board: the bottom row "0012", everything else empty.
struct Frame {
  Json state;
  Json events = Json::array();
  BlockScan scan;

  // The defaults must pass every check, so that a test which changes one thing fails for that
  // thing alone. Row 0 is the top of the board, which makes rows[9] the bottom one.
  Frame() {
    std::vector<std::string> rows(10, "..........");
    rows[9] = "0012......";
    state = {{"gameMode", "OneStage"},
             {"play",
              {{"score", 0},
               {"increaseScore", 0},
               {"pointsInFlight", 0},
               {"popsInFlight", 0},
               {"bestScore", 0},
               {"currentStage", 0},
               {"targetScore", 0},
               {"stageCleared", false},
               {"stageStartScore", 0},
               {"remainMoves", 0},
               {"remainTime", 0},
               {"timedGameStarted", false},
               {"userInputEnabled", true},
               {"onProcessing", false},
               {"finished", false},
               {"gameOver", false},
               {"adCalled", 0},
               {"board", rows},
               {"selected", Json::array()}}}};
    // These match the row "0012" in the grid. Cells are 64 wide from -320, so columns 0 to 3 stand
    // at x = -320, -256, -192 and -128, and the bottom row at y = -320. The two flags say not
    // moving and visible.
    const int colors[4] = {0, 0, 1, 2};
    for (int x = 0; x < 4; ++x) {
      scan.blocks.push_back({-320.0f + 64.0f * x, -320.0f, colors[x], false, true});
    }
  }
  // Returns a reference, so tests can overwrite or erase single fields in place.
  Json& play() { return state["play"]; }
  void Row(int fromTop, const std::string& row) { play()["board"][fromTop] = row; }
  // Sounds one group's pops: the pitch starts at 1.0 and climbs by 0.1 with each block. Events are
  // appended and stay in the frame, so passing the same frame again would have them heard again.
  void Pops(int blocks) {
    for (int i = 0; i < blocks; ++i) {
      events.push_back({{"t", "sound"}, {"name", "Bubble pop"}, {"pitch", 1.0 + 0.1 * i}});
    }
  }
};

// A fresh checker that has heard 96 blocks popped, so that the 4 left add up to a board.
Invariants Heard96() {
  // The board has 100 cells, so 96 popped and the 4 of a default Frame account for all of them.
  // Each caller gets its own checker and can spoil it freely.
  Invariants inv("OneStage");
  Frame f;
  f.Pops(96);
  f.play()["userInputEnabled"] = false;  // mid-pop: nothing is judged in place
  EXPECT_EQ(inv.AfterFrame(f.state, f.events, f.scan), std::nullopt);
  return inv;
}

TEST(SoakInvariants, ASoundFrameHoldsAndEachBrokenRuleIsNamed) {
  {
    // The control case: without it, the broken frames below could fail for a fault already in the
    // default frame.
    Invariants inv = Heard96();
    Frame f;
    EXPECT_EQ(inv.AfterFrame(f.state, f.events, f.scan), std::nullopt);
    EXPECT_TRUE(inv.settled());
  }
  // Maps a piece of the expected message to the change that should cause it. The limit 46080 is 5
  // * 96^2, what the 96 pops heard can have earned. Two more pops with 4 blocks still standing
  // make 102, which is "lost or made".
  const std::map<std::string, std::function<void(Frame&)>> broken = {
      {"is negative", [](Frame& f) { f.play()["remainTime"] = -1; }},
      {"the pops earned (46080)", [](Frame& f) { f.play()["score"] = 1000000; }},
      {"error log line",
       [](Frame& f) {
         f.events.push_back({{"t", "log"}, {"level", "error"}, {"text", "x"}});
       }},
      {"is no block of a group",
       [](Frame& f) {
         // A pitch of 1.05 falls between the first block's 1.0 and the second's 1.1.
         f.events.push_back({{"t", "sound"}, {"name", "Bubble pop"}, {"pitch", 1.05}});
       }},
      {"stands between cells", [](Frame& f) { f.scan.blocks[1].x += 5; }},
      {"has no block in the scene", [](Frame& f) { f.scan.blocks.pop_back(); }},
      {"empty in the grid",
       [](Frame& f) {
         // Column 5 of the bottom row is '.' in the grid, so this block has no cell to belong to.
         f.scan.blocks.push_back({-320.0f + 64 * 5, -320.0f, 3, false, true});
       }},
      {"two blocks stand on cell", [](Frame& f) { f.scan.blocks.push_back(f.scan.blocks[0]); }},
      {"has colour", [](Frame& f) { f.scan.blocks[3].color = 4; }},
      {"is hidden", [](Frame& f) { f.scan.blocks[2].visible = false; }},
      {"floats over an empty cell",
       [](Frame& f) {
         // The colour 3 block sits in row 8 over an empty cell of row 9. The scene's block is
         // raised one cell and recoloured to agree, so only the floating is wrong; the board still
         // has 4 blocks.
         f.Row(8, "...3......");
         f.Row(9, "001.......");
         f.scan.blocks[3].y += 64;
         f.scan.blocks[3].color = 3;
         f.Row(8, "...3......");
       }},
      {"stands right of an empty one",
       [](Frame& f) {
         // Column 2 is empty while column 3 is not. The block leaves the scene as well and one
         // more pop is heard, so that 97 + 3 still makes 100 and the count isn't what fails.
         f.Row(9, "00.2......");
         f.scan.blocks.erase(f.scan.blocks.begin() + 2);
         f.Pops(1);
       }},
      {"not in the selected group",
       [](Frame& f) {
         // Cell (0, 0) holds colour 0 and cell (2, 0) colour 1, so they can't be one group.
         f.play()["selected"] = {{0, 0}, {2, 0}};
       }},
      {"blocks lost or made", [](Frame& f) { f.Pops(2); }},
      {"finished with a group of two left", [](Frame& f) { f.play()["finished"] = true; }},
      {"gameMode is", [](Frame& f) { f.state["gameMode"] = "Timed"; }},
      {"gameOver is set on a board in play", [](Frame& f) { f.play()["gameOver"] = true; }},
      {"pointsInFlight is missing", [](Frame& f) { f.play().erase("pointsInFlight"); }},
  };
  for (const auto& [what, breakIt] : broken) {
    // Each rule gets a fresh checker, since one that has seen another broken frame would carry
    // that into its verdict.
    Invariants inv = Heard96();
    Frame f;
    breakIt(f);
    const std::optional<std::string> why = inv.AfterFrame(f.state, f.events, f.scan);
    ASSERT_TRUE(why.has_value()) << what;
    EXPECT_NE(why->find(what), std::string::npos) << "expected \"" << what << "\", got: " << *why;
  }
}

// The bonus count takes a finished board's blocks away one by one, from the bottom of each
// column: such a board has holes, but the scene must still show exactly the grid.
TEST(SoakInvariants, AFinishedBoardMayHaveHolesButStillMatchesTheScene) {
  Invariants inv = Heard96();
  Frame f;
  f.play()["finished"] = true;
  f.Row(8, "1.........");
  f.Row(9, "0.2.......");
  // Three blocks and 96 pops make 99, which passes here: a finished board isn't held to the full
  // 100.
  f.scan.blocks = {{-320.0f, -320.0f, 0, false, true},
                   {-320.0f, -256.0f, 1, false, true},
                   {-192.0f, -320.0f, 2, false, true}};
  EXPECT_EQ(inv.AfterFrame(f.state, f.events, f.scan), std::nullopt);
  // Takes the bottom block of column 0 from both grid and scene, leaving the 1 above it hanging,
  // which is allowed once finished.
  f.Row(9, "..2.......");
  f.scan.blocks.erase(f.scan.blocks.begin());
  EXPECT_EQ(inv.AfterFrame(f.state, f.events, f.scan), std::nullopt);
  EXPECT_TRUE(inv.settled());
  // This time only the scene loses a block; the grid still has the 2, and that mismatch is a fault
  // even on a finished board.
  f.scan.blocks.pop_back();
  const std::optional<std::string> why = inv.AfterFrame(f.state, f.events, f.scan);
  ASSERT_TRUE(why.has_value());
  EXPECT_NE(why->find("has no block in the scene"), std::string::npos) << *why;
}

TEST(SoakInvariants, BlocksOnTheirWayAreNotHeldToTheirCells) {
  Invariants inv = Heard96();
  Frame f;
  // 20 units is well off the cell. The block's own flag and the scan's anyMoving are both set, as
  // the checker is given them separately; the board then holds but doesn't count as settled.
  f.scan.blocks[1].x += 20;
  f.scan.blocks[1].moving = true;
  f.scan.anyMoving = true;
  EXPECT_EQ(inv.AfterFrame(f.state, f.events, f.scan), std::nullopt);
  EXPECT_FALSE(inv.settled());
}

TEST(SoakInvariants, ScoresOnlyGrowAndTheEndCountsEveryPop) {
  Invariants inv = Heard96();
  Frame f;
  // 500 is far under the 46080 earned, yet accepted: during play a score may lag behind the pops,
  // but it may not fall from one frame to the next.
  f.play()["score"] = 500;
  EXPECT_EQ(inv.AfterFrame(f.state, f.events, f.scan), std::nullopt);
  f.play()["score"] = 400;
  const auto down = inv.AfterFrame(f.state, f.events, f.scan);
  ASSERT_TRUE(down.has_value());
  EXPECT_NE(down->find("went down"), std::string::npos) << *down;

  // 96 blocks heard as one group: sum of 10 i + 5 for i < 96 = 5 * 96^2.
  Invariants end = Heard96();
  EXPECT_EQ(end.popPoints(), 5 * 96 * 96);
  Frame done;
  // At the end the score must match exactly, so 46075 is refused although AfterFrame would accept
  // a score that trails the pops.
  done.play()["score"] = 5 * 96 * 96 - 5;
  EXPECT_TRUE(end.AtEnd(done.state).has_value()) << "five points lost";
  done.play()["score"] = 5 * 96 * 96;
  EXPECT_EQ(end.AtEnd(done.state), std::nullopt);
}

// The board "0102" is over with four blocks left: its bonus is 2000 - 20 * 4^2 = 1680.
TEST(SoakInvariants, TheFinalScoreIsThePopsAndTheBonusEarned) {
  const int pops = 5 * 96 * 96;
  // Brings a checker to the end of a board: first the finished frame with its four blocks, from
  // which the bonus follows, then one pop of the bonus count. The order matters, because that pop
  // must come after the finish to be told from a player's.
  const auto ended = [](Invariants& inv) {
    Frame f;
    f.Row(9, "0102......");
    f.scan.blocks[1].color = 1;
    f.scan.blocks[2].color = 0;
    f.play()["finished"] = true;
    EXPECT_EQ(inv.AfterFrame(f.state, f.events, f.scan), std::nullopt);
    // The count takes the blocks away: pops at pitch 1 are not pops of a group.
    f.Pops(1);
    EXPECT_EQ(inv.AfterFrame(f.state, Json::array({f.events[0]}), f.scan), std::nullopt);
    return f;
  };
  // Only 46080 + 1680 = 47760 is right. Five points too many is what counting the bonus pop as a
  // group of one would give (10 * 0 + 5).
  for (const auto& [score, right] : std::vector<std::pair<int, bool>>{
           {pops + 1680, true}, {pops, false}, {pops + 1680 + 5, false}, {pops + 1675, false}}) {
    Invariants inv = Heard96();
    Frame f = ended(inv);
    EXPECT_EQ(inv.expectedScore(), pops + 1680);
    f.play()["score"] = score;
    const std::optional<std::string> why = inv.AtEnd(f.state);
    EXPECT_EQ(!why.has_value(), right) << score << ": " << why.value_or("");
  }
}

// A Classic board of stage 1 (target 1000) ends with two blocks left (bonus 1920) after one
// pop of n blocks (5 n^2 points); the next frame is the next stage's.
TEST(SoakInvariants, AClassicStageGoesOnOnlyWhenWonWithEveryPointCounted) {
  struct Case {
    const char* broken;  // empty: the frame holds
    int popped;
    int stage;
    int score;
    int target;
  };
  // Popping 24 blocks earns 5 * 24^2 = 2880, and the bonus 1920 brings the next stage's opening
  // score to 4800. Each broken row alters one thing: a skipped stage, ten points missing, a target
  // left at 1000, or a score of 500 that never reached stage 1's target.
  const Case cases[] = {
      {"", 24, 2, 2880 + 1920, 3000},
      {"stage 3 followed stage 1", 24, 3, 2880 + 1920, 5000},
      {"and the bonuses 1920", 24, 2, 2880 + 1920 - 10, 3000},
      {"has the target", 24, 2, 2880 + 1920, 1000},
      {"below the last stage's target", 10, 2, 500, 3000},
  };
  // Writes the same two-block board "01" to grid and scene, with stageCleared worked out from
  // score and target. The colours differ, so no group of two is left.
  const auto classic = [](Frame& f, int stage, int score, int target) {
    f.state["gameMode"] = "Classic";
    f.play()["currentStage"] = stage;
    f.play()["targetScore"] = target;
    f.play()["score"] = score;
    f.play()["stageCleared"] = score >= target;
    f.Row(9, "01........");
    f.scan.blocks.resize(2);
    f.scan.blocks[1].color = 1;
  };
  for (const Case& c : cases) {
    Invariants inv("Classic");
    // 24 pops and 2 blocks don't make 100, but none of the three frames is judged for that: the
    // first has input off, the second is finished and the third is being laid out.
    Frame pop;
    classic(pop, 1, 0, 1000);
    pop.Pops(c.popped);
    pop.play()["userInputEnabled"] = false;
    ASSERT_EQ(inv.AfterFrame(pop.state, pop.events, pop.scan), std::nullopt);
    Frame done;
    // The finished frame shows the points of the pops alone; the bonus appears in the score of the
    // next stage's first frame.
    classic(done, 1, 5 * c.popped * c.popped, 1000);
    done.play()["finished"] = true;
    ASSERT_EQ(inv.AfterFrame(done.state, done.events, done.scan), std::nullopt);
    Frame next;
    classic(next, c.stage, c.score, c.target);
    next.play()["onProcessing"] = true;  // its board is being laid out
    const std::optional<std::string> why = inv.AfterFrame(next.state, next.events, next.scan);
    if (!*c.broken) {
      EXPECT_EQ(why, std::nullopt);
      EXPECT_EQ(inv.stagesCleared(), 1);
      continue;
    }
    ASSERT_TRUE(why.has_value()) << c.broken;
    EXPECT_NE(why->find(c.broken), std::string::npos)
        << "expected \"" << c.broken << "\", got: " << *why;
  }
}

TEST(SoakInvariants, NothingIsJudgedOnceThePlayerLeaves) {
  Invariants inv = Heard96();
  Frame f;
  f.play()["leaving"] = true;
  f.play()["finished"] = true;  // leaving ends the game where it stands
  f.play()["score"] = 1000000;  // every point of a pop cut short counts
  // Once leaving, a block missing from the scene, a score beyond the pops and a finished board
  // with a pair left all pass together.
  f.scan.blocks.pop_back();
  EXPECT_EQ(inv.AfterFrame(f.state, f.events, f.scan), std::nullopt);
  EXPECT_TRUE(inv.leaving());
  f.events.push_back({{"t", "log"}, {"level", "error"}, {"text", "x"}});
  EXPECT_NE(inv.AfterFrame(f.state, f.events, f.scan), std::nullopt) << "error lines still count";
}

TEST(SoakInvariants, ABoardThatIsOverMustEnd) {
  Invariants inv = Heard96();
  Frame f;
  f.Row(9, "0102......");
  f.scan.blocks[1].color = 1;
  f.scan.blocks[2].color = 0;
  std::optional<std::string> why;
  // Runs one frame past the limit and stops at the first complaint, so a checker that waited
  // longer would leave `why` empty and fail below.
  for (int i = 0; i <= Invariants::kDeadEndFrames && !why; ++i) {
    why = inv.AfterFrame(f.state, f.events, f.scan);
  }
  ASSERT_TRUE(why.has_value());
  EXPECT_NE(why->find("not finished"), std::string::npos) << *why;
}

// Frames in which nobody could act (the app in the background, a screen of no area) count
// towards no dead end: a board over for longer than the limit while the player is away is no
// fault, the same frames with the player there are.
TEST(SoakInvariants, FramesAwayCountTowardsNoDeadEnd) {
  for (const bool away : {true, false}) {
    SCOPED_TRACE(away ? "away" : "there");
    Invariants inv = Heard96();
    Frame f;
    f.Row(9, "0102......");
    f.scan.blocks[1].color = 1;
    f.scan.blocks[2].color = 0;
    inv.SetAway(away);
    std::optional<std::string> why;
    // Three times the limit, so the away run would be caught if its frames counted even in part.
    // The frames are the same in both runs; only SetAway differs.
    for (int i = 0; i <= 3 * Invariants::kDeadEndFrames && !why; ++i) {
      why = inv.AfterFrame(f.state, f.events, f.scan);
    }
    EXPECT_EQ(why.has_value(), !away) << why.value_or("");
  }
}

// With no restart, leave or relaunch left, a popup's Restart and Main menu buttons are out of
// reach: no touch or tap lands while one is up, so a game cannot be started over for ever.
TEST(SoakChaos, NoTouchLandsOnAPopupOnceTheRestartsAreUsedUp) {
  const nlohmann::ordered_json state = {{"scene", 1},
                                        {"screen", {1080, 1920}},
                                        {"popup", {{"current", "pausePop"}, {"state", "shown"}}}};
  // Counts the touch and tap lines in 4000 turns with a pause popup shown throughout. Both runs
  // build Chaos alike, so the number of resets is their only difference.
  const auto touches = [&state](int resets) {
    soak::Chaos chaos(3, 5);
    chaos.SetResets(resets);
    int n = 0;
    for (int i = 0; i < 4000; ++i) {
      std::vector<std::string> lines;
      chaos.Act(state, lines);
      for (const std::string& l : lines) {
        n += l.rfind("touch ", 0) == 0 || l.rfind("tap ", 0) == 0;
      }
      if (resets > 0) chaos.SetResets(resets);  // none used up
    }
    return n;
  };
  // The run with resets left has to touch the popup often, or the zero below would prove nothing.
  EXPECT_GT(touches(2), 100);
  EXPECT_EQ(touches(0), 0);
}

soak::SoakOptions Options(int chaos, uint64_t seed) {
  soak::SoakOptions o;
  o.chaos = chaos;
  o.seed = seed;
  o.bot = {bot::Strategy::Greedy, 1, 1, {}};
  o.secondRunDriver = BP_DRIVER_EXE;
  return o;
}

TEST(SoakGames, WholeGamesOfEveryModeHold) {
  std::map<std::string, int> modes;
  // Plays games by number until each mode has come up, with 40 as the limit; the size check after
  // the loop fails if one never did.
  for (int i = 0; i < 40 && modes.size() < kGameModes.size(); ++i) {
    soak::SoakGame game(Options(1, 3), i);
    const soak::SoakGame::Report r = game.Play();
    EXPECT_TRUE(r.ok) << "game " << i << " " << r.mode << ": " << r.failure;
    EXPECT_GT(r.pops, 10) << r.mode;
    EXPECT_GT(r.finalScore, 0) << r.mode;
    ++modes[r.mode];
  }
  EXPECT_EQ(modes.size(), kGameModes.size());
}

// A game the soak relaunched replays as one driver process per launch on one data folder.
TEST(SoakGames, TheReplayLinesBringThePlainDriverToTheSameEnd) {
  soak::SoakOptions o = Options(3, 8);
  o.keepScript = true;
  // The process id keeps test runs going on at the same time out of each other's folders.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("soak-replay-" + std::to_string(getpid()));
  soak::SoakGame::Report r;
  for (int i = 0; i < 20 && r.relaunches == 0; ++i) {
    soak::SoakGame game(o, i, root / "game");
    r = game.Play();
  }
  ASSERT_TRUE(r.ok) << r.failure;
  ASSERT_GE(r.launches.size(), 2u) << "no game of the first 20 was relaunched";
  // The replay starts on an empty folder of its own, not the one the game used. All launches share
  // it, so each finds what the one before it saved.
  const std::filesystem::path dir = root / "replay";
  std::filesystem::create_directories(dir);
  std::string last;
  for (const auto& [seed, lines] : r.launches) {
    const std::filesystem::path script = root / "script.txt";
    // The temporary stream closes at the end of the statement, so the script is fully written
    // before the driver opens it.
    std::ofstream(script) << lines;
    const std::string command = std::string(BP_DRIVER_EXE) + " --seed " + std::to_string(seed) +
                                " --data-dir " + dir.string() + " --script " + script.string();
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> replies;
    std::string line;
    char buf[65536];
    // A reply longer than the buffer arrives in pieces, which are joined until the newline that
    // ends it.
    while (std::fgets(buf, sizeof buf, pipe)) {
      line += buf;
      if (!line.empty() && line.back() == '\n') {
        replies.push_back(line);
        line.clear();
      }
    }
    EXPECT_EQ(pclose(pipe), 0);
    ASSERT_GE(replies.size(), 2u);
    // The last launch's script closes with state and then events, so the state is the reply before
    // the last. Earlier launches also set `last`, but the final one overwrites it.
    last = replies[replies.size() - 2];
  }
  std::filesystem::remove_all(root);
  const Json state = Json::parse(last)["state"];
  // Joins the rows with '/' from the top down, the form in which the report holds its board.
  std::string board;
  for (const Json& row : state["play"]["board"]) {
    if (!board.empty()) board += '/';
    board += row.get<std::string>();
  }
  EXPECT_EQ(board, r.board);
  EXPECT_EQ(state["play"]["score"], r.score);
}

// Each game's play depends on its number and the seed only: shared by several processes, the
// games add up to the same totals as in one, a shard's games too.
TEST(SoakGames, TheTotalsDoNotDependOnTheNumberOfProcesses) {
  // Runs the soak executable with fixed games, seed and chaos, and returns the start of its last
  // output line. Only the process count and the shard vary between calls.
  const auto summary = [](int processes, const std::string& shard = "") {
    const std::string command = std::string(BP_SOAK_EXE) +
                                " --games 6 --seed 4 --chaos 1 --strategy greedy --processes " +
                                std::to_string(processes) + shard;
    FILE* pipe = popen(command.c_str(), "r");
    std::string last;
    char buf[65536];
    while (pipe && std::fgets(buf, sizeof buf, pipe)) last = buf;
    // A pipe that never opened counts as -1 and fails like a bad exit status.
    EXPECT_EQ(pipe ? pclose(pipe) : -1, 0) << last;
    // What the games added up to, up to the time it took.
    return last.substr(0, last.find(" failures,"));
  };
  const std::string one = summary(1);
  // Comparing two summaries alone would also pass if both were empty, so the text is checked
  // first.
  EXPECT_NE(one.find("soak: 6 games"), std::string::npos) << one;
  EXPECT_EQ(summary(3), one);
  // The odd games 1, 3 and 5, in two processes as in one.
  const std::string odd = summary(1, " --shard 1/2");
  EXPECT_NE(odd.find("soak: 3 games"), std::string::npos) << odd;
  EXPECT_EQ(summary(2, " --shard 1/2"), odd);
}

}  // namespace
