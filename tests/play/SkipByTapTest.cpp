#include "play/SkipByTap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "play/AssistSettings.h"
#include "tests/play/PlayFixture.h"

namespace {

using Phase = SkipByTap::Phase;

TEST(SkipByTapRule, OnlySequencesThatTakeNoTapsAreSkipped) {
  struct Case {
    const char* what;
    Phase phase;
    bool skippable;
  };
  const Case cases[] = {
      {"board in play", {}, false},
      {"intro banner", {.layingOut = true, .boardEmpty = true}, true},
      {"rows falling in (they take taps)", {.layingOut = true}, false},
      {"bonus, banners, next stage", {.finished = true}, true},
      {"the same under a popup", {.finished = true, .somethingOnTop = true}, false},
      {"retry offer open", {.finished = true, .retryOffered = true}, false},
      {"game-over popup asked for", {.finished = true, .gameOverPopup = true}, false},
      {"leaving", {.finished = true, .leaving = true}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(SkipByTap::Skippable(c.phase), c.skippable) << c.what;
}

// Singletons with a group of 20 across the top two rows: its pop reaches the first target
// and ends the board.
constexpr const char* kClearingBoard =
    "2222222222/2222222222/0101010101/1010101010/0101010101/"
    "1010101010/0101010101/1010101010/0101010101/1010101010";

class SkipByTapTest : public PlayTest {
 protected:
  struct Run {
    int frames = 0;
    std::vector<std::string> sounds;
    std::string board;
    int score = 0, stage = 0;
    bool scaledUp = false;
    float scaleAtEnd = 0;
  };
  // From the pop (on cell x, y) that ends a board of a won stage to the next board's blocks.
  Run StageToStage(bool tap, const char* board = kClearingBoard, int x = 0, int y = 9,
                   int target = 0) {
    Play(GameMode::Classic, board);
    if (target > 0) main()->flow().SetTargetScore(target);
    Tap(x, y);
    Tap(x, y);
    RunUntil([] { return main()->flow().finished(); }, 600);
    Sounds();
    Run r;
    if (tap) {
      Tap(4, 4);
      r.frames = 1;
    }
    const auto boardThere = [] { return !main()->flow().finished() && main()->BlockAt(0, 0); };
    while (!boardThere() && r.frames < 60 * 60) {
      Frames(1);
      ++r.frames;
      r.scaledUp |= eng::Time::timeScale() > 1;
    }
    r.scaleAtEnd = eng::Time::timeScale();
    r.sounds = Names(Sounds());
    r.board = BoardText();
    r.score = main()->flow().score();
    r.stage = main()->flow().currentStage();
    return r;
  }
};

TEST_F(SkipByTapTest, ATapPlaysTheRestOfAStageEndFastInTheSameOrder) {
  const Run slow = StageToStage(false);
  TearDown();
  SetUp();
  const Run fast = StageToStage(true);
  EXPECT_FALSE(slow.scaledUp);
  EXPECT_TRUE(fast.scaledUp);
  EXPECT_LT(fast.frames * 3, slow.frames);
  EXPECT_EQ(fast.sounds, slow.sounds);
  EXPECT_EQ(fast.board, slow.board);
  EXPECT_EQ(fast.score, slow.score);
  EXPECT_EQ(fast.stage, 2);
  EXPECT_EQ(slow.stage, 2);
  // The next board takes its taps at the normal pace.
  EXPECT_EQ(fast.scaleAtEnd, 1.0f);
}

// A stage won by the last points of its bonus: 500 for the pop, 1920 for the two blocks left,
// against a target of 2410 (set for the test). Skipped, the whole bonus is still counted in
// before the stage's result is read (the counter steps per frame, the waits are shorter).
TEST_F(SkipByTapTest, AStageWonByItsBonusIsWonWhenSkippedToo) {
  const char* board = "01......../2222222222";
  const Run slow = StageToStage(false, board, 2, 0, 2410);
  TearDown();
  SetUp();
  const Run fast = StageToStage(true, board, 2, 0, 2410);
  EXPECT_TRUE(fast.scaledUp);
  EXPECT_EQ(slow.stage, 2);
  EXPECT_EQ(fast.stage, 2);
  EXPECT_EQ(fast.score, slow.score);
  EXPECT_EQ(fast.score, 2420);
  EXPECT_EQ(fast.sounds, slow.sounds);
}

TEST_F(SkipByTapTest, TheSwitchOffLeavesTapsWithoutEffect) {
  const Run slow = StageToStage(false);
  TearDown();
  SetUp();
  AssistSettings::SetSkipByTap(false);
  const Run tapped = StageToStage(true);
  EXPECT_FALSE(tapped.scaledUp);
  EXPECT_EQ(tapped.frames, slow.frames);
  AssistSettings::SetSkipByTap(true);
}

// A tap on the Timed intro: the countdown starts at the normal pace and counts 60 s.
TEST_F(SkipByTapTest, ASkippedTimedIntroHandsOverAtTheNormalPace) {
  Load(GameMode::Timed);
  Tap(4, 4);
  EXPECT_GT(eng::Time::timeScale(), 1.0f);
  RunUntil([] { return main()->BlockAt(0, 0) != nullptr; }, 600);
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  RunUntil([] { return main()->flow().timedGameStarted(); }, 600);
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  const int frames = RunUntil([] { return main()->flow().remainTime() == 0; }, 61 * 60);
  EXPECT_GE(frames, 59 * 60);
}

}  // namespace
