#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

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
  for (const char* line : {"mode classic", "load 1", "frames 1", "state", "frames 1", "events",
                           "frames 3", "tap 1 2", "frames 1", "frame 0.3", "frames 2"}) {
    log.Add(line);
  }
  EXPECT_EQ(log.Script(0),
            "# game 3\nmode classic\nload 1\nframes 5\ntap 1 2\nframes 1\nframe 0.3\nframes 2\n"
            "state\nevents\n");
}

// A settled One Stage board: the bottom row "0012", everything else empty.
struct Frame {
  Json state;
  Json events = Json::array();
  BlockScan scan;

  Frame() {
    std::vector<std::string> rows(10, "..........");
    rows[9] = "0012......";
    state = {{"gameMode", "OneStage"},
             {"play",
              {{"score", 0},
               {"increaseScore", 0},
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
               {"adCalled", 0},
               {"board", rows},
               {"selected", Json::array()}}}};
    const int colors[4] = {0, 0, 1, 2};
    for (int x = 0; x < 4; ++x) {
      scan.blocks.push_back({-320.0f + 64.0f * x, -320.0f, colors[x], false, true});
    }
  }
  Json& play() { return state["play"]; }
  void Row(int fromTop, const std::string& row) { play()["board"][fromTop] = row; }
  void Pops(int blocks) {
    for (int i = 0; i < blocks; ++i) {
      events.push_back({{"t", "sound"}, {"name", "Bubble pop"}, {"pitch", 1.0 + 0.1 * i}});
    }
  }
};

// A fresh checker that has heard 96 blocks popped, so that the 4 left add up to a board.
Invariants Heard96() {
  Invariants inv("OneStage");
  Frame f;
  f.Pops(96);
  f.play()["userInputEnabled"] = false;  // mid-pop: nothing is judged in place
  EXPECT_EQ(inv.AfterFrame(f.state, f.events, f.scan), std::nullopt);
  return inv;
}

TEST(SoakInvariants, ASoundFrameHoldsAndEachBrokenRuleIsNamed) {
  {
    Invariants inv = Heard96();
    Frame f;
    EXPECT_EQ(inv.AfterFrame(f.state, f.events, f.scan), std::nullopt);
    EXPECT_TRUE(inv.settled());
  }
  const std::map<std::string, std::function<void(Frame&)>> broken = {
      {"is negative", [](Frame& f) { f.play()["remainTime"] = -1; }},
      {"more than the pops earned", [](Frame& f) { f.play()["score"] = 1000000; }},
      {"error log line",
       [](Frame& f) {
         f.events.push_back({{"t", "log"}, {"level", "error"}, {"text", "x"}});
       }},
      {"is no block of a group",
       [](Frame& f) {
         f.events.push_back({{"t", "sound"}, {"name", "Bubble pop"}, {"pitch", 1.05}});
       }},
      {"stands between cells", [](Frame& f) { f.scan.blocks[1].x += 5; }},
      {"has no block in the scene", [](Frame& f) { f.scan.blocks.pop_back(); }},
      {"empty in the grid",
       [](Frame& f) {
         f.scan.blocks.push_back({-320.0f + 64 * 5, -320.0f, 3, false, true});
       }},
      {"two blocks stand on cell", [](Frame& f) { f.scan.blocks.push_back(f.scan.blocks[0]); }},
      {"has colour", [](Frame& f) { f.scan.blocks[3].color = 4; }},
      {"is hidden", [](Frame& f) { f.scan.blocks[2].visible = false; }},
      {"floats over an empty cell",
       [](Frame& f) {
         f.Row(8, "...3......");
         f.Row(9, "001.......");
         f.scan.blocks[3].y += 64;
         f.scan.blocks[3].color = 3;
         f.Row(8, "...3......");
       }},
      {"stands right of an empty one",
       [](Frame& f) {
         f.Row(9, "00.2......");
         f.scan.blocks.erase(f.scan.blocks.begin() + 2);
         f.Pops(1);
       }},
      {"not in the selected group",
       [](Frame& f) {
         f.play()["selected"] = {{0, 0}, {2, 0}};
       }},
      {"blocks lost or made", [](Frame& f) { f.Pops(2); }},
      {"finished with a group of two left", [](Frame& f) { f.play()["finished"] = true; }},
      {"gameMode is", [](Frame& f) { f.state["gameMode"] = "Timed"; }},
  };
  for (const auto& [what, breakIt] : broken) {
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
  f.scan.blocks = {{-320.0f, -320.0f, 0, false, true},
                   {-320.0f, -256.0f, 1, false, true},
                   {-192.0f, -320.0f, 2, false, true}};
  EXPECT_EQ(inv.AfterFrame(f.state, f.events, f.scan), std::nullopt);
  f.Row(9, "..2.......");
  f.scan.blocks.erase(f.scan.blocks.begin());
  EXPECT_EQ(inv.AfterFrame(f.state, f.events, f.scan), std::nullopt);
  EXPECT_TRUE(inv.settled());
  f.scan.blocks.pop_back();
  const std::optional<std::string> why = inv.AfterFrame(f.state, f.events, f.scan);
  ASSERT_TRUE(why.has_value());
  EXPECT_NE(why->find("has no block in the scene"), std::string::npos) << *why;
}

TEST(SoakInvariants, BlocksOnTheirWayAreNotHeldToTheirCells) {
  Invariants inv = Heard96();
  Frame f;
  f.scan.blocks[1].x += 20;
  f.scan.blocks[1].moving = true;
  f.scan.anyMoving = true;
  EXPECT_EQ(inv.AfterFrame(f.state, f.events, f.scan), std::nullopt);
  EXPECT_FALSE(inv.settled());
}

TEST(SoakInvariants, ScoresOnlyGrowAndTheEndCountsEveryPop) {
  Invariants inv = Heard96();
  Frame f;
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
  done.play()["score"] = 5 * 96 * 96 - 5;
  EXPECT_TRUE(end.AtEnd(done.state).has_value()) << "five points lost";
  done.play()["score"] = 5 * 96 * 96;
  EXPECT_EQ(end.AtEnd(done.state), std::nullopt);
}

TEST(SoakInvariants, ABoardThatIsOverMustEnd) {
  Invariants inv = Heard96();
  Frame f;
  f.Row(9, "0102......");
  f.scan.blocks[1].color = 1;
  f.scan.blocks[2].color = 0;
  std::optional<std::string> why;
  for (int i = 0; i <= Invariants::kDeadEndFrames && !why; ++i) {
    why = inv.AfterFrame(f.state, f.events, f.scan);
  }
  ASSERT_TRUE(why.has_value());
  EXPECT_NE(why->find("not finished"), std::string::npos) << *why;
}

soak::SoakOptions Options(int chaos, uint64_t seed) {
  soak::SoakOptions o;
  o.chaos = chaos;
  o.seed = seed;
  o.bot = {bot::Strategy::Greedy, 1, 1, {}};
  return o;
}

TEST(SoakGames, WholeGamesOfEveryModeHold) {
  std::map<std::string, int> modes;
  for (int i = 0; i < 40 && modes.size() < 4; ++i) {
    soak::SoakGame game(Options(1, 3), i);
    const soak::SoakGame::Report r = game.Play();
    EXPECT_TRUE(r.ok) << "game " << i << " " << r.mode << ": " << r.failure;
    EXPECT_GT(r.pops, 10) << r.mode;
    EXPECT_GT(r.score, 0) << r.mode;
    ++modes[r.mode];
  }
  EXPECT_EQ(modes.size(), 4u);
}

TEST(SoakGames, TheReplayLinesBringThePlainDriverToTheSameEnd) {
  soak::SoakOptions o = Options(2, 8);
  o.keepScript = true;
  soak::SoakGame game(o, 0);
  const soak::SoakGame::Report r = game.Play();
  ASSERT_FALSE(r.script.empty());
  const std::filesystem::path script =
      std::filesystem::temp_directory_path() / ("soak-replay-" + std::to_string(r.seed) + ".txt");
  std::ofstream(script) << r.script;
  const std::string command = std::string(BP_DRIVER_EXE) + " --seed " + std::to_string(r.seed) +
                              " --script " + script.string();
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> replies;
  std::string line;
  char buf[65536];
  while (std::fgets(buf, sizeof buf, pipe)) {
    line += buf;
    if (!line.empty() && line.back() == '\n') {
      replies.push_back(line);
      line.clear();
    }
  }
  EXPECT_EQ(pclose(pipe), 0);
  std::filesystem::remove(script);
  ASSERT_GE(replies.size(), 2u);
  const Json state = Json::parse(replies[replies.size() - 2])["state"];
  std::string board;
  for (const Json& row : state["play"]["board"]) {
    if (!board.empty()) board += '/';
    board += row.get<std::string>();
  }
  EXPECT_EQ(board, r.board);
  EXPECT_EQ(state["play"]["score"], r.score);
}

}  // namespace
