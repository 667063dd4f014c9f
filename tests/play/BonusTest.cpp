#include <gmock/gmock.h>

#include "tests/play/EndsFixture.h"

namespace {

using ::testing::ElementsAreArray;

// `left` blocks that make no pair (a checker of colours 1 and 2, packed from the bottom left
// in columns 0-8) and a pair of colour 0 in column 9, whose pop leaves them alone.
board::Grid Leftovers(int left) {
  board::Grid g;
  for (int k = 0; k < left; ++k) {
    const int x = k % 9, y = k / 9;
    g.Set(x, y, static_cast<int8_t>(1 + (x + y) % 2));
  }
  g.Set(9, 0, 0);
  g.Set(9, 1, 0);
  return g;
}

class Bonus : public EndsTest {
 protected:
  void PlayOn(const board::Grid& g, GameMode mode = GameMode::OneStage) {
    Play(mode, "");
    main()->ReplaceBoard(g);
    Events();
  }
  void Pop(int x, int y) {
    Tap(x, y);
    Tap(x, y);
  }
};

TEST_F(Bonus, TheBonusTableCountsLeftoversDown) {
  struct Case {
    int left;
    std::vector<int> shown;  // every value the bonus text shows at a frame's end, in order
    int slowPops;
    int seconds60;  // frames from the board's end to the hand-over
  };
  const std::vector<Case> cases = {
      {0, {2000}, 0, 240},
      // The first block is counted in the frame the panel opens with 2000.
      {3, {1980, 1920, 1820}, 3, 276},
      {10, {1980, 1920, 1820, 1680, 1500, 1280, 1020, 720, 380, 0}, 10, 300},
      {15, {1980, 1920, 1820, 1680, 1500, 1280, 1020, 720, 380, 0}, 10, 335},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    PlayOn(Leftovers(c.left));
    Main& m = *main();
    Pop(9, 0);
    RunUntil([&] { return m.flow().finished(); }, 120);
    const uint64_t end = Frame();
    Events();
    std::vector<int> shown;
    const eng::Text* text =
        m.content().bonusScoreGo->Find("Bonus Score")->GetComponent<eng::Text>();
    RunUntil(
        [&] {
          const std::string prefix = "Bonus score : ";
          if (m.content().bonusScoreGo->activeSelf() && text->text.rfind(prefix, 0) == 0) {
            const int v = std::stoi(text->text.substr(prefix.size()));
            if (shown.empty() || shown.back() != v) shown.push_back(v);
          }
          return m.IsRoutineRunning("OneStageGameFinished");
        },
        600);
    const uint64_t handOver = Frame();
    EXPECT_NEAR(static_cast<double>(handOver - end), c.seconds60, 3);
    EXPECT_THAT(shown, ElementsAreArray(c.shown));
    EXPECT_EQ(Label(m.content().bonusScoreGo->Find("Remain Block")->GetComponent<eng::Text>()),
              "Remain block is " + std::to_string(c.left));
    EXPECT_FALSE(m.content().bonusScoreGo->activeSelf());
    EXPECT_EQ(board::CountBlocks(m.ToGrid()), 0);
    const json events = Events();
    EXPECT_EQ(FramesOf(events, "sound", "Bubble pop").size(), static_cast<size_t>(c.slowPops));
    const bool cleared = c.left == 0;
    EXPECT_EQ(FramesOf(events, "sound", "Clear audio").size(), cleared ? 1u : 0u);
    EXPECT_EQ(FramesOf(events, "achievement", Main::ACHIEVEMENT_CLEANUP_ID).size(),
              cleared ? 1u : 0u);
    RunToGameOver();
    const int bonus = board::BonusScore(c.left);
    EXPECT_EQ(m.flow().score(), 20 + bonus);
    EXPECT_EQ(Label(m.content().gameOverPop->Find("Score")->GetComponent<eng::Text>()),
              std::to_string(20 + bonus));
  }
}

// Input comes back before the 0.5 s column-slide wait, so a second pop can be half-way
// through its removal when the first one tests the board: the last pop in flight decides.
// Board: the 0s pair empties column 0; the 1s pair slides into it; popping that drops the 2
// above it next to the other 2.
TEST_F(Bonus, TheLastPopInFlightDecidesTheBoardsEnd) {
  const char* rows = ".2/01/012";
  for (int offset = 6; offset <= 40; offset += 2) {
    SCOPED_TRACE(offset);
    PlayOn(*board::Grid::Parse(rows));
    Main& m = *main();
    Pop(0, 0);
    Frames(offset - 2);
    Pop(0, 1);
    RunUntil([&] { return !m.IsRoutineRunning("PopThisBlock"); }, 200);
    EXPECT_EQ(m.flow().finished(), !board::HasGroupOfTwo(m.ToGrid())) << BoardText();
    // What is left is played out, and the board ends once, with nothing left to pop.
    for (int i = 0; i < 3 && !m.flow().finished(); ++i) {
      Pop(0, 0);
      RunUntil([&] { return !m.IsRoutineRunning("PopThisBlock"); }, 200);
    }
    EXPECT_TRUE(m.flow().finished());
    EXPECT_FALSE(board::HasGroupOfTwo(m.ToGrid()));
    EXPECT_TRUE(m.IsRoutineRunning("calculateBonusScore"));
  }
}

}  // namespace
