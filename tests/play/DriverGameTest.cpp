/*
 * Drives the game through the driver's text commands and checks both the JSON that comes back and
 * what the live scene holds. Most tests bring up a play scene, send command lines, then compare
 * the state snapshot with blocks, labels or popups. Events are read afterwards, to check sounds,
 * popup steps and logs. Commands that must fail go through one helper, which asks for a refusal
 * with a reason.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/World.h"

#include "tests/play/PlayFixture.h"

namespace {

using ::testing::ElementsAre;

class DriverGame : public PlayTest {
 protected:
  // The order of the checks matters: with no reply, j is null JSON, which reading "ok" turns into
  // an object, so the later j.value works instead of throwing.
  json Error(const std::string& line) {
    auto r = driver->Handle(line);
    EXPECT_TRUE(r.has_value()) << line;
    json j = r ? json::parse(*r) : json();
    EXPECT_EQ(j["ok"], false) << line;
    EXPECT_FALSE(j.value("error", std::string()).empty()) << line;
    return j;
  }
  json State() { return Cmd("state")["state"]; }
};

// Split at each slash this gives ten rows, the seventh from the top being empty text, so the row
// count is right and only that row is out of shape.
const char* kRows =
    "0123401234/1234012340/2340123401/3401234012/4012340123/"
    "..........//0........./0011223344/44.3322110";

// Counts slashes to reach row i and copies up to the next one; an index past the last row gives an
// empty string.
std::string Row(const std::string& rows, int i) {
  std::string out;
  int n = 0;
  for (char c : rows) {
    if (c == '/') {
      ++n;
    } else if (n == i) {
      out += c;
    }
  }
  return out;
}

TEST_F(DriverGame, BadGameCommandsGetErrorReplies) {
  for (const char* line : {"board 0000000000/0000000000", "tap 0 0"}) {
    Error(line);  // no play scene yet
  }
  Cmd("load 1");
  Frames(1);
  // A scene is loaded now, so these lines are refused for their own form or range: missing or
  // extra words, too few or too many rows, a row of eleven, a letter or colour 5 as a cell, taps
  // off the board, unknown modes.
  for (const char* line :
       {"board", "board 1 2", "board 0123401234", "board 01234012345/0/0/0/0/0/0/0/0/0",
        "board 0123401234/0123401234/0123401234/0123401234/0123401234/"
        "0123401234/0123401234/0123401234/0123401234/012340123x",
        "board 0123401234/0123401234/0123401234/0123401234/0123401234/"
        "0123401234/0123401234/0123401234/0123401234/0123401234/0123401234",
        "board 5555555555/0/0/0/0/0/0/0/0/0", "tap", "tap 1", "tap a b", "tap 20 0", "tap 0 -11",
        "tap 1.5 2", "mode", "mode arcade", "mode classic timed", "continue", "continue 2",
        "continue yes"}) {
    Error(line);
  }
  EXPECT_EQ(Cmd("frames 1")["ok"], true) << "the driver goes on";
}

TEST_F(DriverGame, TheBoardCommandReplacesTheBoardAndStateShowsIt) {
  Play(GameMode::OneStage, "");
  // The ninth row from the top is empty: "//" gives an empty line there.
  Error(std::string("board ") + kRows);
  const std::string rows =
      "0123401234/1234012340/2340123401/3401234012/4012340123/"
      "........../........../0........./0011223344/44.3322110";
  Cmd("board " + rows);
  const json s = State();
  ASSERT_TRUE(s["play"].is_object());
  // Row 0 of the state is the top, while BlockAt counts y from the bottom: the first row's opening
  // 0 is at (0, 9), and the last row, 44.3322110, gives a gap at (2, 0) and colour 3 at (4, 0).
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s["play"]["board"][i], Row(rows, i)) << i;
  EXPECT_TRUE(main()->BlockAt(0, 9) && main()->BlockAt(0, 9)->colorType == 0);
  EXPECT_EQ(main()->BlockAt(2, 0), nullptr);
  EXPECT_EQ(main()->BlockAt(4, 0)->colorType, 3);
  // Replaced blocks go at the end of the frame.
  const size_t objects = eng::World::Get().ObjectCount();
  // Sending the same rows again must remove as many objects as it makes, so the count matches once
  // a frame has ended.
  Cmd("board " + rows);
  Frames(1);
  EXPECT_EQ(eng::World::Get().ObjectCount(), objects);
}

TEST_F(DriverGame, TapSelectsThroughTheCameraAndStateListsTheSelection) {
  Play(GameMode::OneStage, "");
  Cmd("board ........../........../........../........../........../"
      "........../........../........../0........./00.......1");
  for (auto [w, h] : {std::pair{1080, 1920}, std::pair{720, 1280}, std::pair{1536, 2048}}) {
    Cmd("screen " + std::to_string(w) + " " + std::to_string(h));
    Frames(2);
    // Without this the next round's tap would hit a block already selected and pop the group.
    main()->CancelAllOtherSelectedBlocks();
    Cmd("tap 0 1");
    Frames(1);
    const json s = State();
    EXPECT_EQ(s["play"]["selected"], json::parse("[[0,0],[0,1],[1,0]]")) << w << "x" << h;
  }
  // The group is still selected, so this tap pops it. Columns 0 and 1 end up empty and the lone 1
  // moves from column 9 to column 0. Each popped block sounds once, 0.1 higher in pitch than the
  // one before.
  Cmd("tap 0 1");
  Frames(1);
  Frames(30);
  const json s = State();
  EXPECT_EQ(s["play"]["board"][9], "1.........");
  EXPECT_EQ(s["play"]["selected"], json::array());
  std::vector<double> pitches;
  for (const json& e : Events()) {
    if (e["t"] == "sound" && e["name"] == "Bubble pop") pitches.push_back(e["pitch"]);
  }
  EXPECT_THAT(pitches, ElementsAre(1.0, 1.1, 1.2));
}

TEST_F(DriverGame, ModeAndContinueShowInState) {
  EXPECT_EQ(State()["gameMode"], "Classic");
  EXPECT_EQ(State()["play"], nullptr) << "no play scene";
  for (auto [word, name] : {std::pair{"timed", "Timed"}, std::pair{"move", "Move"},
                            std::pair{"onestage", "OneStage"}, std::pair{"classic", "Classic"}}) {
    Cmd(std::string("mode ") + word);
    EXPECT_EQ(State()["gameMode"], name);
  }
  Cmd("continue 1");
  EXPECT_EQ(State()["continueMode"], true);
  Cmd("continue 0");
  Cmd("mode move");
  Cmd("load 1");
  Frames(1);
  const json s = State();
  EXPECT_EQ(s["play"]["remainMoves"], 40);
  EXPECT_EQ(s["play"]["onProcessing"], true);
  EXPECT_EQ(s["labels"]["modeNumberText"]["text"], "40");
}

TEST_F(DriverGame, PopupStateAndEventsFollowThePausePopup) {
  Play(GameMode::OneStage, "");
  EXPECT_EQ(State()["popup"], json::parse(R"({"current":null,"state":"idle"})"));
  Cmd("press OnPauseButton");
  EXPECT_EQ(State()["popup"], json::parse(R"({"current":"pausePop","state":"shown"})"));
  Frames(30);
  Cmd("press closeCurrentPopup");
  EXPECT_EQ(State()["popup"], json::parse(R"({"current":"pausePop","state":"closing"})"));
  Frames(30);
  EXPECT_EQ(State()["popup"]["state"], "idle");
  Cmd("key back");
  Frames(30);
  Cmd("press OnHiddenButton");
  Frames(30);
  std::vector<std::string> seen;
  // One read at the end holds all four steps in order: the pause button and the back key each open
  // the popup.
  for (const json& e : Events()) {
    if (e["t"] == "popup")
      seen.push_back(e["name"].get<std::string>() + " " + e["action"].get<std::string>());
  }
  EXPECT_THAT(seen,
              ElementsAre("pausePop show", "pausePop close", "pausePop show", "pausePop close"));
  Error("press OnHiddenButton");  // its catcher is hidden with the popup
}

TEST_F(DriverGame, TheSoundTogglePressReachesTheHandler) {
  Play(GameMode::OneStage, "");
  const bool on = main()->content().soundToggle->isOn();
  Cmd(std::string("press OnSoundToggle ") + (on ? "0" : "1"));
  bool logged = false;
  for (const json& e : Events()) {
    logged |= e["t"] == "log" && e["text"] == (on ? "OnSoundToggle:False" : "OnSoundToggle:True");
  }
  EXPECT_TRUE(logged);
  EXPECT_EQ(main()->content().soundToggle->isOn(), !on);
}

TEST_F(DriverGame, TheDemoScriptRunsClean) {
  // The script `make demo` plays: every line gets an ok reply.
  const std::filesystem::path path =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "scripts" /
      "demo.txt";
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::string line;
  int replies = 0;
  while (std::getline(in, line)) {
    auto r = driver->Handle(line);
    // Lines without a reply are passed over; the count below keeps a script with hardly any
    // replies from passing.
    if (!r) continue;
    ++replies;
    EXPECT_EQ(json::parse(*r)["ok"], true) << line << " -> " << *r;
  }
  EXPECT_GT(replies, 5);
  EXPECT_GT(main()->flow().score(), 0) << "the demo scores";
}

}  // namespace
