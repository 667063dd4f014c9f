#include <gmock/gmock.h>

#include <utility>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/play/PlayFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// A full board on which no two neighbours share a colour (1 and 2 alternate), with `cells`
// set on top of it: -1 empties a cell.
board::Grid Checker(std::initializer_list<std::tuple<int, int, int>> cells = {}) {
  board::Grid g;
  for (int x = 0; x < board::WIDTH; ++x) {
    for (int y = 0; y < board::HEIGHT; ++y) g.Set(x, y, static_cast<int8_t>(1 + (x + y) % 2));
  }
  for (auto [x, y, c] : cells) g.Set(x, y, static_cast<int8_t>(c));
  return g;
}

class TapPop : public PlayTest {
 protected:
  void PlayOn(const board::Grid& g, GameMode mode = GameMode::OneStage) {
    Play(mode, "");
    main()->ReplaceBoard(g);
    Events();
  }
  bool PopRunning() const { return main()->IsRoutineRunning("PopThisBlock"); }
};

TEST_F(TapPop, GroupIsBreadthFirstFromTheTappedCellAndIgnoresDiagonals) {
  PlayOn(Checker({{3, 3, 0}, {2, 3, 0}, {3, 4, 0}, {4, 3, 0}, {3, 2, 0}, {0, 9, 3}, {1, 8, 3}}));
  const std::vector<Index> group = main()->GetAdjacentBlocks(3, 3);
  EXPECT_THAT(group, ElementsAre(Index(3, 3), Index(2, 3), Index(3, 4), Index(4, 3), Index(3, 2)));
  EXPECT_EQ(main()->GetAdjacentBlocks(0, 9).size(), 1u);
  EXPECT_EQ(main()->GetAdjacentBlocks(1, 8).size(), 1u);
}

TEST_F(TapPop, TouchesMapToCellsAtTheBoardsEdges) {
  PlayOn(Checker());
  struct Case {
    float x, y;
    bool hits;
    int cx, cy;
  };
  for (const Case& c : {Case{-319.99f, -319.99f, true, 0, 0}, Case{319.99f, 319.99f, true, 9, 9},
                        Case{-256.01f, 0.01f, true, 0, 5}, Case{-255.99f, -0.01f, true, 1, 4},
                        Case{320.01f, 0, false, 0, 0}, Case{-320.5f, 0, false, 0, 0},
                        Case{0, 320.01f, false, 0, 0}, Case{0, -320.5f, false, 0, 0},
                        Case{5000, 5000, false, 0, 0}, Case{-5000, -5000, false, 0, 0}}) {
    main()->CancelAllOtherSelectedBlocks();
    TouchScene(c.x, c.y);
    const auto sounds = Sounds();
    if (c.hits) {
      EXPECT_THAT(Selected(), ElementsAre(Pair(c.cx, c.cy))) << c.x << "," << c.y;
      EXPECT_THAT(Names(sounds), ElementsAre("Bubble click")) << c.x << "," << c.y;
    } else {
      EXPECT_TRUE(Selected().empty()) << c.x << "," << c.y;
      EXPECT_TRUE(sounds.empty()) << c.x << "," << c.y;
    }
  }
}

TEST_F(TapPop, TapsAreIgnoredOnEmptyCellsWithAPopupWithoutInputAndAfterTheEnd) {
  // A pair on the bottom row to pop (its columns fall after it), and one more that keeps the
  // board going.
  PlayOn(Checker({{5, 9, -1}, {0, 0, 3}, {1, 0, 3}, {8, 9, 3}, {9, 9, 3}}));
  struct Case {
    const char* what;
    std::function<void()> before, after;
  };
  Main& m = *main();
  const std::vector<Case> cases = {
      {"empty cell", [] {}, [] {}},
      {"popup", [&] { PopupManager::instance->showThisPop(m.content().pausePop.get(), false); },
       [&] {
         PopupManager::instance->closeCurrentPopup();
         Frames(30);
       }},
      {"a pop removing its group",
       [&] {
         Tap(0, 0);
         Tap(0, 0);
         // Its blocks are gone; its columns are still falling.
         Frames(8);
         ASSERT_EQ(m.BlockAt(0, 9), nullptr);
         ASSERT_FALSE(m.userInputEnabled());
       },
       [&] { RunUntil([&] { return m.userInputEnabled(); }, 60); }},
      {"finished", [&] { m.flow().SetFinished(true); }, [&] { m.flow().SetFinished(false); }},
  };
  for (const Case& c : cases) {
    c.before();
    Events();
    if (std::string(c.what) == "empty cell") {
      Tap(5, 9);
    } else {
      Tap(4, 4);
    }
    EXPECT_TRUE(Selected().empty()) << c.what;
    EXPECT_EQ(Count(Sounds(), "Bubble click"), 0) << c.what;
    c.after();
  }
  Tap(4, 4);
  EXPECT_THAT(Selected(), ElementsAre(Pair(4, 4))) << "taps work again";
}

TEST_F(TapPop, OnlyTheFirstTouchOfAFrameIsTaken) {
  PlayOn(Checker());
  Cmd("tap 1 1");
  Cmd("tap 7 7");
  Frames(1);
  EXPECT_THAT(Selected(), ElementsAre(Pair(1, 1)));
  EXPECT_EQ(Count(Sounds(), "Bubble click"), 1);
}

TEST_F(TapPop, ALoneBlockHighlightsButDoesNotPop) {
  PlayOn(Checker());
  Tap(6, 2);
  EXPECT_THAT(Selected(), ElementsAre(Pair(6, 2)));
  EXPECT_THAT(Names(Sounds()), ElementsAre("Bubble click"));
  Tap(6, 2);
  Frames(60);
  EXPECT_THAT(Selected(), ElementsAre(Pair(6, 2)));
  EXPECT_TRUE(Sounds().empty());
  EXPECT_TRUE(main()->userInputEnabled());
  EXPECT_EQ(BoardText(), Checker().ToString());
}

TEST_F(TapPop, TappingAnotherGroupMovesTheHighlight) {
  PlayOn(Checker({{0, 0, 0}, {1, 0, 0}, {8, 8, 4}, {8, 9, 4}}));
  Tap(0, 0);
  EXPECT_THAT(Selected(), ElementsAre(Pair(0, 0), Pair(1, 0)));
  Events();
  Tap(8, 9);
  EXPECT_THAT(Selected(), ElementsAre(Pair(8, 8), Pair(8, 9)));
  EXPECT_THAT(Names(Sounds()), ElementsAre("Bubble click"));
}

TEST_F(TapPop, APairScoresTwentyWhenItsNumbersArrive) {
  // A second pair keeps the board from ending (and its bonus count from popping).
  PlayOn(Checker({{4, 9, 0}, {5, 9, 0}, {9, 0, 4}, {9, 1, 4}}));
  Tap(4, 9);
  Events();
  Tap(5, 9);
  EXPECT_FALSE(main()->userInputEnabled());
  Tap(0, 0);
  EXPECT_EQ(main()->BlockAt(0, 0)->state(), Block::STATE_NORMAL) << "a tap during the pop";
  RunUntil([&] { return !PopRunning(); }, 60);
  EXPECT_EQ(main()->flow().score() + main()->flow().pending(), 0)
      << "nothing counted before arrival";
  Frames(60);
  EXPECT_EQ(main()->flow().score(), 20);
  EXPECT_EQ(Label(main()->content().scoreText), "20");
  std::vector<double> pitches;
  for (const Sound& s : Sounds()) {
    EXPECT_NE(s.name, "Bubble click");
    if (s.name == "Bubble pop") pitches.push_back(s.pitch);
  }
  EXPECT_THAT(pitches, ElementsAre(1.0, 1.1));
}

// The group (2,5) (3,5) (2,4) (2,3) goes top row first, left to right, one block every
// three frames; its numbers credit 5, 15, 25, 35 in that order, 0.6 s after each started.
TEST_F(TapPop, BlocksGoTopRowFirstThreeFramesApart) {
  PlayOn(Checker({{2, 5, 0}, {3, 5, 0}, {2, 4, 0}, {2, 3, 0}}));
  Tap(2, 3);
  Events();
  const std::vector<std::pair<int, int>> cells = {{2, 5}, {3, 5}, {2, 4}, {2, 3}};
  std::vector<std::pair<int, int>> gone;
  std::vector<uint64_t> goneAt;
  std::vector<int> credits;
  int pending = 0;
  Tap(2, 3);
  const uint64_t start = Frame();
  for (int f = 0; f < 90; ++f, Frames(1)) {
    // Cells refilled by the falls later on are not counted again.
    for (auto [x, y] : cells) {
      if (!main()->BlockAt(x, y) &&
          std::find(gone.begin(), gone.end(), std::pair{x, y}) == gone.end()) {
        gone.emplace_back(x, y);
        goneAt.push_back(Frame() - start);
      }
    }
    // The counter moves points from one field to the other; only credits change the sum.
    const int now = main()->flow().pending() + main()->flow().score();
    if (now != pending) credits.push_back(now - pending);
    pending = now;
  }
  EXPECT_EQ(gone, cells);
  EXPECT_THAT(goneAt, ElementsAre(0, 3, 6, 9));
  EXPECT_THAT(credits, ElementsAre(5, 15, 25, 35));
  std::vector<uint64_t> popFrames;
  for (const Sound& s : Sounds()) {
    if (s.name == "Bubble pop") popFrames.push_back(s.frame - start);
  }
  // The first burst comes in the frame of the tap, the others at the ends of frames.
  EXPECT_THAT(popFrames, ElementsAre(0, 2, 5, 8));
}

// Falls wait 0.3 s, slides 0.5 s, and the board ends as the rules say, every block exactly
// on its cell.
TEST_F(TapPop, FallsAndColumnSlidesLandOnExactCellsWithTheirWaits) {
  struct Case {
    const char* what;
    board::Grid grid;
    int tx, ty;
    int extraFrames;
  };
  board::Grid slide = Checker({{0, 0, 0}, {0, 1, 0}});
  for (int y = 2; y < 10; ++y) slide.Set(0, y, board::kEmpty);
  board::Grid both = Checker({{0, 0, 0}, {1, 0, 0}});
  for (int y = 1; y < 10; ++y) both.Set(0, y, board::kEmpty);
  board::Grid right = Checker({{9, 0, 0}, {9, 1, 0}});
  for (int y = 2; y < 10; ++y) right.Set(9, y, board::kEmpty);
  const std::vector<Case> cases = {
      {"tops of columns", Checker({{4, 9, 0}, {5, 9, 0}}), 4, 9, 0},
      {"falls", Checker({{4, 0, 0}, {5, 0, 0}}), 4, 0, 18},
      {"column 0 emptied", slide, 0, 0, 30},
      {"falls and slide", both, 1, 0, 48},
      {"rightmost column emptied", right, 9, 0, 0},
  };
  int base = -1;
  for (const Case& c : cases) {
    PlayOn(c.grid);
    Tap(c.tx, c.ty);
    Tap(c.tx, c.ty);
    const int frames = RunUntil([&] { return !PopRunning(); }, 200);
    if (base < 0) base = frames;
    EXPECT_EQ(frames - base, c.extraFrames) << c.what;
    Frames(40);
    board::Grid expected = c.grid;
    ASSERT_EQ(board::Pop(expected, c.tx, c.ty), 2) << c.what;
    EXPECT_EQ(BoardText(), expected.ToString()) << c.what;
    for (int x = 0; x < Main::WIDTH; ++x) {
      for (int y = 0; y < Main::HEIGHT; ++y) {
        if (const Block* b = main()->BlockAt(x, y)) {
          const eng::Vec3 p = b->gameObject()->position();
          const eng::Vec3 want = main()->CellPosition(x, y);
          EXPECT_TRUE(p.x == want.x && p.y == want.y && p.z == want.z)
              << c.what << " cell " << x << "," << y << " at " << p.x << "," << p.y;
        }
      }
    }
    EXPECT_TRUE(main()->userInputEnabled()) << c.what;
    TearDown();
    SetUp();
  }
}

TEST_F(TapPop, WhenColumnZeroEmptiesEveryColumnMovesLeftAndTheLastEndsEmpty) {
  board::Grid g = Checker();
  for (int y = 0; y < 10; ++y) g.Set(0, y, 3);
  PlayOn(g);
  Tap(0, 5);
  Tap(0, 5);
  RunUntil([&] { return !PopRunning(); }, 200);
  const board::Grid after = main()->ToGrid();
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 10; ++y) EXPECT_EQ(after.At(x, y), g.At(x + 1, y));
  }
  for (int y = 0; y < 10; ++y) EXPECT_TRUE(after.IsEmpty(9, y));
  EXPECT_EQ(Count(Sounds(), "Bubble hit ground"), 0) << "nothing fell";
}

TEST_F(TapPop, ALandingSoundPlaysOncePerPopWithFalls) {
  PlayOn(Checker({{2, 0, 0}, {3, 0, 0}, {4, 0, 0}}));
  Tap(2, 0);
  Tap(2, 0);
  RunUntil([&] { return !PopRunning(); }, 200);
  EXPECT_EQ(Count(Sounds(), "Bubble hit ground"), 1);
}

TEST_F(TapPop, APopLeavingNoPairFinishesTheBoardOnce) {
  PlayOn(Checker({{4, 9, 0}, {5, 9, 0}}), GameMode::Classic);
  EXPECT_FALSE(main()->CheckStageFinished());
  Tap(4, 9);
  Tap(4, 9);
  RunUntil([&] { return !PopRunning(); }, 200);
  EXPECT_TRUE(main()->flow().finished());
  EXPECT_TRUE(main()->CheckStageFinished());
  Events();
  Tap(1, 1);
  EXPECT_TRUE(Selected().empty()) << "taps are ignored once the board is over";
}

TEST_F(TapPop, TimedAndMovesRefillTheBoardAfterEveryPop) {
  for (GameMode mode : {GameMode::Timed, GameMode::Move}) {
    PlayOn(Checker({{3, 3, 0}, {3, 4, 0}, {4, 3, 0}}), mode);
    Tap(3, 3);
    Tap(3, 3);
    RunUntil([&] { return !PopRunning(); }, 200);
    EXPECT_EQ(board::CountBlocks(main()->ToGrid()), 100);
    EXPECT_FALSE(main()->flow().finished());
    // The new blocks fade in over 0.3 s.
    const Block* fresh = main()->BlockAt(3, 9);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->render()->alpha(), 0.0f);
    Frames(20);
    EXPECT_EQ(fresh->render()->alpha(), 1.0f);
    TearDown();
    SetUp();
  }
}

TEST_F(TapPop, MovesCountDownWithAWarningFromFiveAndEndAtZero) {
  PlayOn(Checker({{3, 9, 0}, {4, 9, 0}}), GameMode::Move);
  Main& m = *main();
  EXPECT_EQ(m.flow().remainMoves(), 40);
  eng::GameObject* label = m.content().modeNumberText->gameObject();
  const eng::Vec3 home = label->position();
  struct Case {
    int before;
    bool warning;
  };
  for (const Case& c : {Case{40, false}, Case{6, true}, Case{2, true}, Case{1, true}}) {
    m.flow().SetRemainMoves(c.before);
    m.ReplaceBoard(Checker({{3, 9, 0}, {4, 9, 0}}));
    Tap(3, 9);
    Tap(3, 9);
    RunUntil([&] { return !m.IsRoutineRunning("PopThisBlock"); }, 200);
    EXPECT_EQ(m.flow().remainMoves(), c.before - 1);
    EXPECT_EQ(Label(m.content().modeNumberText), std::to_string(c.before - 1));
    EXPECT_EQ(label->localScale.x, c.warning ? 10.0f : 1.0f) << c.before;
    if (c.warning) {
      EXPECT_EQ(label->position().x, 320.0f);
      EXPECT_EQ(label->position().y, 240.0f);
    }
    Frames(35);
    EXPECT_EQ(label->localScale.x, 1.0f);
    EXPECT_EQ(label->position().x, home.x);
    EXPECT_EQ(label->position().y, home.y);
    EXPECT_EQ(board::CountBlocks(m.ToGrid()), 100);
    EXPECT_EQ(m.flow().finished(), c.before == 1) << c.before;
  }
}

// Input comes back before a pop's column slide has finished, so a second pop could start
// while the last move is still on its way: it is refused, the last move ends the game once,
// the count stays at 0 and the label comes home.
TEST_F(TapPop, NoPopBeyondTheLastMove) {
  board::Grid g = Checker({{0, 0, 0}, {0, 1, 0}, {6, 9, 4}, {7, 9, 4}});
  for (int y = 2; y < 10; ++y) g.Set(0, y, board::kEmpty);
  PlayOn(g, GameMode::Move);
  Main& m = *main();
  eng::GameObject* label = m.content().modeNumberText->gameObject();
  const eng::Vec3 home = label->position();
  m.flow().SetRemainMoves(1);
  Tap(0, 0);
  Tap(0, 0);  // empties column 0: its slide keeps this pop waiting 0.5 s
  RunUntil([&] { return m.userInputEnabled(); }, 60);
  ASSERT_TRUE(m.IsRoutineRunning("PopThisBlock"));
  Tap(5, 9);  // the pair has moved one column left with the slide
  EXPECT_EQ(Selected().size(), 2u);
  Tap(5, 9);
  RunUntil([&] { return !m.IsRoutineRunning("PopThisBlock"); }, 200);
  EXPECT_EQ(Selected().size(), 2u) << "the 41st pop does not start";
  EXPECT_EQ(m.flow().remainMoves(), 0);
  EXPECT_EQ(Label(m.content().modeNumberText), "0");
  EXPECT_TRUE(m.flow().finished());
  EXPECT_TRUE(m.IsRoutineRunning("MoveGameFinished"));
  Frames(40);
  EXPECT_EQ(label->position().x, home.x);
  EXPECT_EQ(label->position().y, home.y);
  EXPECT_EQ(label->localScale.x, 1.0f);
  RunUntil([&] { return m.gameOverPopRequested(); }, 600);
  EXPECT_EQ(m.flow().score(), 20) << "only the 40th move scored";
}

// The warning brings the label home to where the current layout puts its group: turned from
// landscape (a HUD column left of the board) to portrait (a band above it) between two
// warnings, or even during one, the counter ends beside its caption, not at its old place.
TEST_F(TapPop, TheMovesWarningComesHomeToTheCurrentLayout) {
  Cmd("screen 1920 1080");
  PlayOn(Checker({{3, 9, 0}, {4, 9, 0}}), GameMode::Move);
  Main& m = *main();
  eng::GameObject* label = m.content().modeNumberText->gameObject();
  const eng::Vec3 local = label->localPosition;
  const auto popPair = [&] {
    m.ReplaceBoard(Checker({{3, 9, 0}, {4, 9, 0}}));
    Tap(3, 9);
    Tap(3, 9);
    RunUntil([&] { return !m.IsRoutineRunning("PopThisBlock"); }, 200);
  };
  // Where the layout puts the label: its group's place plus its own offset, scaled.
  const auto expected = [&] {
    const eng::GameObject* group = m.content().modeGo.get();
    return group->position() + eng::Vec3{local.x, local.y, 0} * group->lossyScale().x;
  };
  m.flow().SetRemainMoves(6);
  popPair();  // first warning, in landscape
  Frames(35);
  EXPECT_NEAR(label->position().x, expected().x, 0.01f);
  const float landscapeX = label->position().x;
  EXPECT_LT(landscapeX, -320) << "beside the board";

  Cmd("screen 1080 1920");
  Frames(1);
  popPair();  // second warning, in portrait
  Frames(35);
  EXPECT_GT(label->position().x, -320) << "not left at the landscape place";
  EXPECT_NEAR(label->position().x, expected().x, 0.01f);
  EXPECT_NEAR(label->position().y, expected().y, 0.01f);

  popPair();  // a warning during which the screen turns
  Frames(10);
  Cmd("screen 1920 1080");
  Frames(30);
  EXPECT_NEAR(label->position().x, expected().x, 0.01f);
  EXPECT_NEAR(label->position().x, landscapeX, 0.01f);
  EXPECT_EQ(label->localScale.x, 1.0f);
}

// In the frame a screen turns, the touch is mapped with the camera that frame draws: a touch
// at the drawn centre of cell (0, 0) of the new shape selects (0, 0), and so does the
// driver's `tap 0 0` right after `screen`.
TEST_F(TapPop, ATouchInTheFrameOfAResizeLandsOnTheDrawnCell) {
  PlayOn(Checker());
  Main& m = *main();
  const eng::Vec3 centre = m.CellPosition(0, 0) + eng::Vec3{32, 32, 0};
  Cmd("screen 1920 1080");
  Frames(1);
  const eng::Vec2 landscape = eng::Camera::main()->WorldToScreenPoint(centre);
  Cmd("screen 1080 1920");
  Frames(1);
  Cmd("screen 1920 1080");
  Cmd("touch " + std::to_string(landscape.x) + " " + std::to_string(landscape.y));
  Frames(1);
  EXPECT_THAT(Selected(), ElementsAre(Pair(0, 0)));

  m.CancelAllOtherSelectedBlocks();
  Cmd("screen 1080 1920");
  Cmd("tap 9 9");
  Frames(1);
  EXPECT_THAT(Selected(), ElementsAre(Pair(9, 9)));
}

// A screen with no area shows nothing, so it takes no touch: not the centre cell, and a
// second touch pops nothing.
TEST_F(TapPop, AScreenWithNoAreaTakesNoTouch) {
  PlayOn(Checker({{5, 5, 0}, {5, 6, 0}}));
  for (const auto& [w, h] : {std::pair{0, 0}, std::pair{0, 1920}, std::pair{1080, 0}}) {
    Cmd("screen " + std::to_string(w) + " " + std::to_string(h));
    Frames(1);
    Cmd("touch 540 960");
    Frames(1);
    Cmd("touch 540 960");
    Frames(5);
    EXPECT_TRUE(Selected().empty()) << w << "x" << h;
    EXPECT_FALSE(PopRunning());
    EXPECT_TRUE(Sounds().empty());
  }
  EXPECT_EQ(board::CountBlocks(main()->ToGrid()), 100);
}

// A click the UI takes (here a button laid over the board) reaches its handler and never
// the board as well.
TEST_F(TapPop, AClickTheUiTakesDoesNotReachTheBoard) {
  PlayOn(Checker());
  eng::GameObject* over = eng::World::Get().Create("Over", Main::CanvasObject());
  over->localPosition = main()->CellPosition(4, 4) + eng::Vec3{32, 32, 0};
  over->localPosition.z = 0;
  auto* image = over->AddComponent<eng::Image>();
  image->size = {64, 64};
  image->raycastTarget = true;
  int clicks = 0;
  auto* button = over->AddComponent<eng::Button>();
  button->onClick = [&clicks] { ++clicks; };
  Frames(1);
  Tap(4, 4);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Count(Sounds(), "Bubble click"), 0);
  Tap(5, 5);
  EXPECT_EQ(clicks, 1);
  EXPECT_THAT(Selected(), ElementsAre(Pair(5, 5))) << "a tap beside it still reaches the board";
}

// A pop while the lay-out is still starting the rows' falls: the lay-out passes over the
// emptied cells and every block still ends on its cell.
TEST_F(TapPop, APopDuringTheLayOutLeavesEveryBlockOnItsCell) {
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    Cmd("seed " + std::to_string(seed));
    Load(GameMode::OneStage);
    Main& m = *main();
    RunUntil([&] { return m.BlockAt(0, 0) != nullptr; }, 120);
    int gx = -1;
    for (int x = 0; x < Main::WIDTH && gx < 0; ++x) {
      if (m.GetAdjacentBlocks(x, 0).size() >= 2) gx = x;
    }
    if (gx < 0) continue;
    const board::Grid before = m.ToGrid();
    Tap(gx, 0);
    Tap(gx, 0);
    EXPECT_TRUE(m.IsRoutineRunning("routineForLayAllBlocks")) << "still laying out";
    RunUntil([&] { return !m.IsRoutineRunning("PopThisBlock"); }, 600);
    Frames(60);
    board::Grid expected = before;
    board::Pop(expected, gx, 0);
    EXPECT_EQ(BoardText(), expected.ToString()) << seed;
    for (int x = 0; x < Main::WIDTH; ++x) {
      for (int y = 0; y < Main::HEIGHT; ++y) {
        if (const Block* b = m.BlockAt(x, y)) {
          const eng::Vec3 p = b->gameObject()->position();
          EXPECT_EQ(p.x, m.CellPosition(x, y).x) << seed << " " << x << "," << y;
          EXPECT_EQ(p.y, m.CellPosition(x, y).y) << seed << " " << x << "," << y;
        }
      }
    }
    TearDown();
    SetUp();
  }
}

}  // namespace

namespace {

class Achievements : public PlayTest {
 protected:
  std::vector<std::string> Opened() {
    std::vector<std::string> out;
    for (const json& e : Events()) {
      const std::string text = e.value("text", std::string());
      if (e["t"] == "log" && text.rfind("OpenAchievement:", 0) == 0) out.push_back(text.substr(16));
    }
    return out;
  }
};

TEST_F(Achievements, GroupSizeAndScoreRules) {
  Play(GameMode::OneStage, "");
  Main& m = *main();
  struct Case {
    int count, score;
    std::vector<std::string> ids;
  };
  const std::vector<Case> cases = {
      {20, 0, {"achievement_megashot"}},
      {19, 0, {}},
      {0, 1999, {}},
      {0, 2000, {"achievement_semipro"}},
      {0, 3500, {"achievement_pro", "achievement_semipro"}},
      {0, 5000, {"achievement_master", "achievement_pro", "achievement_semipro"}},
  };
  for (const Case& c : cases) {
    m.CheckAchievement(c.count, c.score);
    EXPECT_EQ(Opened(), c.ids) << c.count << " " << c.score;
  }
}

TEST_F(Achievements, APopOfTwentyScoresTwoThousandWithPraiseAndTheBigGroupAchievement) {
  Play(GameMode::OneStage, "");
  board::Grid g;
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 10; ++y) {
      g.Set(x, y, static_cast<int8_t>(x < 4 && y >= 5 ? 0 : 1 + (x + y) % 2));
    }
  }
  main()->ReplaceBoard(g);
  Events();
  Tap(0, 9);
  Tap(0, 9);
  Frames(200);
  EXPECT_EQ(main()->flow().score(), 2000);
  EXPECT_EQ(main()->content().extraPopImageGo->GetComponent<eng::Image>()->sprite,
            main()->content().unbelievableSprite);
  EXPECT_EQ(Opened(), std::vector<std::string>{"achievement_megashot"});
}

}  // namespace
