#include <gmock/gmock.h>

#include <cmath>

#include "tests/play/PlayFixture.h"

namespace {

using ::testing::ElementsAre;

class Layout : public PlayTest {
 protected:
  eng::GameObject* Line(const char* name) { return main()->content().stageInfoGo->Find(name); }
  std::string LineText(const char* name) {
    return Line(name)->GetComponentInChildren<eng::Text>(true)->text;
  }
  // Seconds of game time since the scene's first frame.
  double Since(uint64_t frame, uint64_t from) const {
    return static_cast<double>(frame - from) / 60.0;
  }
};

// Banner texts and timings per mode, from the routine's start (the scene's first frame).
TEST_F(Layout, BannerTextsAndTimingsPerMode) {
  struct Case {
    GameMode mode;
    const char* line1;
    std::string line2;
    const char* line3;
    double blocksAt;  // seconds until the blocks are made
    double handOver;  // from the last row's start to the end of the lay-out
  };
  const std::vector<Case> cases = {
      {GameMode::Classic, "Stage : 1", "Target Score is", "1000", 4.6, 1.0},
      {GameMode::Move, "Get Ready", "40 Moves Left", "", 3.9, 0.0},
      {GameMode::Timed, "Get Ready", "60 Seconds Left", "", 3.9, 1.0},
      {GameMode::OneStage, "", "", "", 1.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Load(c.mode);
    const uint64_t start = Frame();
    Main& m = *main();
    EXPECT_TRUE(m.onProcessing());
    eng::GameObject* panel = m.content().stageInfoGo.get();
    uint64_t shownAt = 0, hiddenAt = 0, madeAt = 0;
    RunUntil(
        [&] {
          if (!shownAt && panel->activeSelf()) shownAt = Frame();
          if (shownAt && !hiddenAt && !panel->activeSelf()) hiddenAt = Frame();
          if (!madeAt && m.BlockAt(0, 0)) madeAt = Frame();
          return madeAt != 0;
        },
        600);
    EXPECT_NEAR(Since(madeAt, start), c.blocksAt, 1.5 / 60);
    EXPECT_EQ(LineText("Line1"), c.line1);
    EXPECT_EQ(LineText("Line2"), c.line2);
    EXPECT_EQ(LineText("Line3"), c.line3);
    const auto sounds = Sounds();
    if (c.mode == GameMode::OneStage) {
      EXPECT_EQ(shownAt, 0u) << "no banner";
      EXPECT_EQ(Count(sounds, "pass_2"), 0);
    } else {
      EXPECT_NEAR(Since(shownAt, start), 1.0, 1.5 / 60);
      EXPECT_NEAR(Since(hiddenAt, start), c.blocksAt - 0.7, 1.5 / 60);
      EXPECT_EQ(Count(sounds, "pass_2"), 1);
      // Line 3 slides in only in Classic.
      EXPECT_EQ(Line("Line3")->localPosition.x, c.mode == GameMode::Classic ? 0.0f : 800.0f);
      EXPECT_EQ(Line("Line1")->localPosition.x, 0.0f);
    }
    // All 100 blocks exist from the first; each column's blocks start at one height.
    EXPECT_EQ(board::CountBlocks(m.ToGrid()), 100);
    std::vector<float> offsets;
    for (int x = 0; x < Main::WIDTH; ++x) {
      const float off0 = m.BlockAt(x, 0)->gameObject()->position().y - m.CellPosition(x, 0).y;
      EXPECT_GE(off0, 850.0f);
      EXPECT_LE(off0, 950.0f);
      for (int y = 1; y < Main::HEIGHT; ++y) {
        const float off = m.BlockAt(x, y)->gameObject()->position().y - m.CellPosition(x, y).y;
        EXPECT_NEAR(off, off0, 1e-3f) << x << "," << y;
      }
      offsets.push_back(off0);
    }
    EXPECT_NE(*std::min_element(offsets.begin(), offsets.end()),
              *std::max_element(offsets.begin(), offsets.end()));
    // Rows start one per frame from the one after; the lay-out hands over after the tenth.
    const int left = RunUntil([&] { return !m.onProcessing(); }, 200);
    EXPECT_NEAR((left - 10) / 60.0, c.handOver, 1.5 / 60);
    EXPECT_EQ(m.flow().timedGameStarted(), c.mode == GameMode::Timed);
    Frames(60);
    const auto landing = Sounds();
    std::vector<uint64_t> ground;
    for (const Sound& s : landing) {
      if (s.name == "Bubble hit ground") ground.push_back(s.frame - madeAt);
    }
    // Row j starts at the end of the j-th frame after the one the blocks are made in; its
    // landing sound comes 0.3 s (18 frames) later.
    EXPECT_THAT(ground, ElementsAre(18, 19, 20, 21, 22, 23, 24, 25, 26, 27));
    for (int x = 0; x < Main::WIDTH; ++x) {
      for (int y = 0; y < Main::HEIGHT; ++y) {
        EXPECT_EQ(m.BlockAt(x, y)->gameObject()->position().y, m.CellPosition(x, y).y);
      }
    }
    TearDown();
    SetUp();
  }
}

TEST_F(Layout, ClassicStageThreeShowsItsTarget) {
  Load(GameMode::Classic);
  Main& m = *main();
  m.StopRoutine("routineForLayAllBlocks");
  m.flow().SetStage(3);
  m.flow().SetTargetScore(Main::getTargetScore(3));
  m.AllocateBlocks();
  m.startNewStage();
  RunUntil([&] { return m.BlockAt(0, 0) != nullptr; }, 600);
  EXPECT_EQ(LineText("Line1"), "Stage : 3");
  EXPECT_EQ(LineText("Line3"), "5000");
}

TEST_F(Layout, CellsStandAtTheirPositions) {
  Load(GameMode::OneStage);
  const Main& m = *main();
  struct Case {
    int x, y;
    float px, py;
  };
  for (const Case& c : {Case{0, 0, -320, -320}, Case{9, 9, 256, 256}, Case{3, 7, -128, 128}}) {
    const eng::Vec3 p = m.CellPosition(c.x, c.y);
    EXPECT_EQ(p.x, c.px);
    EXPECT_EQ(p.y, c.py);
    EXPECT_EQ(p.z, 80.0f);
  }
}

TEST_F(Layout, RandomBlocksComeInAllFiveColoursEvenly) {
  Load(GameMode::OneStage);
  const Main& m = *main();
  int counts[5] = {};
  const eng::Template* templates[5] = {&m.content().block_blue, &m.content().block_green,
                                       &m.content().block_purple, &m.content().block_red,
                                       &m.content().block_yellow};
  for (int i = 0; i < 10000; ++i) {
    const eng::Template* t = &m.GetRandomBlock();
    for (int c = 0; c < 5; ++c) counts[c] += t == templates[c];
  }
  for (int c = 0; c < 5; ++c) {
    EXPECT_GT(counts[c], 1800) << c;
    EXPECT_LT(counts[c], 2200) << c;
  }
}

}  // namespace
