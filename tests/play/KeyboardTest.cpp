// Keyboard play: the board's cursor, its taps through the touch mapping, the focus over the
// popups' buttons, and a whole game from the title scene to its end with keys alone.
#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "play/BoardCursor.h"
#include "tests/play/PlayFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

class Keyboard : public PlayTest {
 protected:
  // The board: a pair of 0s at the bottom left, a lone 4 beside them, a column of three 3s.
  static constexpr const char* kRows =
      "3.........\n"
      "3.........\n"
      "3.........\n"
      "0041212121";

  void Key(const std::string& key, int frames = 1) {
    Cmd("key " + key);
    Frames(frames);
  }
  static const BoardCursor& Cursor() { return *main()->gameObject()->GetComponent<BoardCursor>(); }
  // Walks the cursor (shown already) to (x, y).
  void MoveTo(int x, int y) {
    while (Cursor().x() != x) Key(Cursor().x() < x ? "right" : "left");
    while (Cursor().y() != y) Key(Cursor().y() < y ? "up" : "down");
  }
};

TEST_F(Keyboard, ArrowsShowAndMoveTheCursorAndEnterTapsAsAFingerDoes) {
  Play(GameMode::Classic, kRows);
  ASSERT_FALSE(Cursor().visible());
  Key("left");
  EXPECT_TRUE(Cursor().visible());
  EXPECT_EQ(std::make_pair(Cursor().x(), Cursor().y()), std::make_pair(4, 4))
      << "the first arrow only shows it";
  for (int i = 0; i < 12; ++i) Key("down");
  for (int i = 0; i < 12; ++i) Key("left");
  EXPECT_EQ(std::make_pair(Cursor().x(), Cursor().y()), std::make_pair(0, 0)) << "held at the edge";

  // Enter selects the pair under the cursor with the tap's click; a lone block shows as one.
  Events();
  Key("enter");
  EXPECT_THAT(Selected(), ElementsAre(Pair(0, 0), Pair(1, 0)));
  EXPECT_EQ(Count(Sounds(), "Bubble click"), 1);
  MoveTo(3, 0);  // the 1 with no neighbour of its colour
  Key("space");
  EXPECT_THAT(Selected(), ElementsAre(Pair(3, 0)));
  Key("space", 10);
  EXPECT_THAT(Selected(), ElementsAre(Pair(3, 0))) << "a lone block is never popped";

  // The pair: selected, then popped by a second Enter, for its 20 points.
  MoveTo(0, 0);
  Key("enter");
  Key("enter");
  EXPECT_FALSE(main()->userInputEnabled()) << "the pop is under way";
  Frames(120);
  EXPECT_EQ(main()->flow().score(), 20);
  EXPECT_EQ(board::CountBlocks(main()->ToGrid()), 11);

  // The pointer hides it; the next arrow shows it where it was left.
  Tap(9, 0);
  EXPECT_FALSE(Cursor().visible());
  Key("up");
  EXPECT_TRUE(Cursor().visible());
  EXPECT_EQ(std::make_pair(Cursor().x(), Cursor().y()), std::make_pair(0, 0));
}

TEST_F(Keyboard, KeysFollowTheTapsRules) {
  Play(GameMode::Classic, kRows);
  Key("right");
  MoveTo(0, 1);
  // A finger's tap and Enter in one frame: the finger's alone counts (one tap a frame), and
  // the pointer's use hides the cursor, so Enter only shows it again.
  Cmd("tap 0 0");
  Cmd("key enter");
  Frames(1);
  EXPECT_THAT(Selected(), ElementsAre(Pair(0, 0), Pair(1, 0)));
  EXPECT_TRUE(Cursor().visible());

  // During a pop the board takes no tap, from a finger or a key.
  Tap(0, 0);
  ASSERT_FALSE(main()->userInputEnabled());
  Key("enter");
  EXPECT_TRUE(Selected().empty() || !main()->userInputEnabled());
  RunUntil([] { return main()->userInputEnabled(); }, 300);
  EXPECT_TRUE(Selected().empty()) << "the key pressed during the pop selected nothing";

  // With the pause popup up, the keys move its focus and press its buttons, never the board:
  // the first key shows the focus on the first button (the settings gear, top right), Down
  // moves it to Resume, Enter presses it.
  Cmd("press OnPauseButton");
  Frames(40);
  ASSERT_TRUE(PopupUp());
  const std::pair<int, int> before{Cursor().x(), Cursor().y()};
  Key("left");
  EXPECT_EQ(Cmd("state")["state"]["focus"], "SettingsButton");
  Key("down");
  EXPECT_EQ(Cmd("state")["state"]["focus"], "ResumeButton");
  EXPECT_EQ(std::make_pair(Cursor().x(), Cursor().y()), before);
  Key("enter", 40);
  EXPECT_FALSE(PopupUp()) << "Enter pressed Resume";
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(main()->flow().score(), 20) << "only the finger's pop counted";
}

TEST_F(Keyboard, TheDriverRefusesKeysItDoesNotKnow) {
  for (const char* line : {"key", "key f1", "key enter enter", "key Left"}) {
    const auto r = driver->Handle(line);
    ASSERT_TRUE(r.has_value());
    EXPECT_NE(r->find("\"ok\":false"), std::string::npos) << line << " -> " << *r;
  }
  for (int i = 0; i < 16; ++i) Cmd("key tab");
  const auto r = driver->Handle("key tab");
  ASSERT_TRUE(r.has_value());
  EXPECT_NE(r->find("at most 16"), std::string::npos) << *r;
}

// From the title scene to the end of a Moves game and back, with keys alone: the title's
// focus picks the mode and presses Play, the cursor walks to every pop, and the game-over
// popup's focus presses Main Menu.
TEST_F(Keyboard, AWholeGameWithKeysAlone) {
  Frames(30);
  ASSERT_EQ(Cmd("state")["state"]["scene"], 0);
  // Reading order on the title: Classic, Timed, then Moves.
  Key("tab");
  Key("tab");
  Key("tab");
  Key("enter", 5);
  EXPECT_EQ(Cmd("state")["state"]["title"]["gameMode"], "Move");
  // Down to Play from the mode picker's second row.
  Key("down", 2);
  Key("enter");
  RunUntil([] { return main() != nullptr; }, 600);
  RunUntil(
      [] {
        return board::CountBlocks(main()->ToGrid()) == board::kCellCount && !main()->onProcessing();
      },
      900);

  Key("up");  // shows the cursor
  int pops = 0;
  while (!main()->flow().finished() && pops < 60) {
    RunUntil([] { return main()->userInputEnabled() || main()->flow().finished(); }, 600);
    if (main()->flow().finished()) break;
    // The largest group's first cell, from the rules.
    const board::Grid g = main()->ToGrid();
    board::Group group, best;
    for (int x = 0; x < board::WIDTH; ++x) {
      for (int y = 0; y < board::HEIGHT; ++y) {
        if (board::FindGroup(g, x, y, group) > best.size) best = group;
      }
    }
    ASSERT_GE(best.size, 2);
    MoveTo(best[0].x, best[0].y);
    Key("enter");
    Key("enter");
    ++pops;
  }
  EXPECT_EQ(pops, Main::moveGameCount);
  RunUntil([] { return PopupUp(); }, 1200);
  EXPECT_GT(main()->flow().score(), 0);
  const int32_t score = main()->flow().score();

  // Restart and Main Menu on the popup: Down shows the focus on the first, Down again moves
  // it to Main Menu.
  Frames(60);
  Key("down");
  Key("down");
  Key("enter");
  RunUntil([this] { return Cmd("state")["state"]["scene"] == 0; }, 600);
  const json s = Cmd("state")["state"];
  EXPECT_EQ(s["stats"]["Move"]["games"], 1);
  EXPECT_EQ(s["stats"]["Move"]["best"], score);
}

}  // namespace
