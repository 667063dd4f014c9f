/*
 * Feeds cursor positions, releases, keys, focus changes and clock values by hand to the code
 * between the window and the engine, and checks what comes out. WindowInput is given its sizes
 * first, then gathers events until TakeFrame hands them to an Input::Frame. PauseTracker also
 * takes events as they come, but answers with a change only when TakeChange is called. FramePeriod
 * and IdleTimeout are checked from tables of arguments and expected results.
 */
#include "engine/desktop/WindowInput.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/desktop/FramePacing.h"

namespace {

using eng::Input;
using eng::WindowInput;

TEST(WindowInput, CursorToFramebufferPixels) {
  struct Case {
    int ww, wh, fw, fh;
    double x, y;
    std::optional<eng::Vec2> want;
  };
  // Each axis scales by framebuffer over window size, then y is flipped: 480 of 960 becomes 960 of
  // 1920, and 1920 - 960 = 960. The left and top edges count as inside, the right and bottom ones
  // do not, so x = 540 in a window 540 wide gives nothing.
  const Case cases[] = {
      {540, 960, 540, 960, 10, 20, eng::Vec2{10, 940}},       // y flipped to bottom-left
      {540, 960, 1080, 1920, 270, 480, eng::Vec2{540, 960}},  // HiDPI: twice the pixels
      {540, 960, 1080, 1920, 0, 0, eng::Vec2{0, 1920}},
      {540, 960, 540, 960, -1, 20, std::nullopt},  // dragged out past an edge
      {540, 960, 540, 960, 540, 20, std::nullopt},
      {540, 960, 540, 960, 10, 960, std::nullopt},
      {540, 960, 540, 960, 10, std::nan(""), std::nullopt},
      {0, 0, 0, 0, 0, 0, std::nullopt},  // iconified
      {540, 960, 0, 0, 10, 10, std::nullopt},
  };
  for (const Case& c : cases) {
    WindowInput in;
    in.SetSizes(c.ww, c.wh, c.fw, c.fh);
    const auto got = in.ToPixels(c.x, c.y);
    // Stops at the first mismatch, so below this a value in one means a value in both and reading
    // c.want is valid.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.x << ", " << c.y;
    if (got) {
      EXPECT_FLOAT_EQ(got->x, c.want->x);
      EXPECT_FLOAT_EQ(got->y, c.want->y);
    }
  }
}

TEST(WindowInput, OnlyTheFirstReleaseInsideIsTheFramesTouch) {
  WindowInput in;
  in.SetSizes(100, 200, 100, 200);
  in.OnPrimaryRelease(-5, 10);  // outside: dropped
  in.OnPrimaryRelease(10, 20);
  in.OnPrimaryRelease(30, 40);
  in.OnBackKey();
  Input::Frame f;
  in.TakeFrame(f);
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_TRUE(f.touches[0].ended);
  EXPECT_FLOAT_EQ(f.touches[0].position.x, 10);
  EXPECT_FLOAT_EQ(f.touches[0].position.y, 180);
  EXPECT_TRUE(f.mouseUp);
  // The mouse follows the release that was kept: 200 - 20 = 180, where the later one would give
  // 160.
  EXPECT_FLOAT_EQ(f.mouse.y, 180);
  EXPECT_TRUE(f.back);

  // Nothing carries over into the next frame.
  in.OnCursor(50, 50);
  // The same Frame is passed again on purpose: TakeFrame has to clear what the last call left in
  // it.
  in.TakeFrame(f);
  EXPECT_TRUE(f.touches.empty());
  EXPECT_FALSE(f.mouseUp);
  EXPECT_FALSE(f.back);
  EXPECT_FLOAT_EQ(f.mouse.x, 50);
  EXPECT_FLOAT_EQ(f.mouse.y, 150);
}

TEST(PauseTracker, OneReportEachWayWhateverTheCause) {
  eng::PauseTracker p;
  EXPECT_FALSE(p.TakeChange());  // starts in the foreground: nothing to say
  p.SetFocused(false);
  EXPECT_EQ(p.TakeChange(), std::optional<bool>(true));
  p.SetIconified(true);  // still in the background
  EXPECT_FALSE(p.TakeChange());
  p.SetFocused(true);  // focused but iconified: still the background
  EXPECT_FALSE(p.TakeChange());
  p.SetIconified(false);
  // An optional holding false differs from an empty one, so the way back is compared by value;
  // EXPECT_FALSE on the optional only checks that there is no report.
  EXPECT_EQ(p.TakeChange(), std::optional<bool>(false));
  EXPECT_FALSE(p.TakeChange());
  // Out and back between two frames: nothing to report.
  p.SetIconified(true);
  p.SetIconified(false);
  EXPECT_FALSE(p.TakeChange());
  // A set number of frames (screenshots, checks) counts only iconifying.
  p.SetFocusCounts(false);
  p.SetFocused(false);
  EXPECT_FALSE(p.TakeChange());
  p.SetIconified(true);
  EXPECT_EQ(p.TakeChange(), std::optional<bool>(true));
}

TEST(FramePacing, PeriodFollowsSyncThenTarget) {
  struct Case {
    int fps, sync, hz;
    double want;
  };
  // A sync above 0 wins: sync / hz, so 2 at 60 Hz is 2/60. Otherwise a positive fps gives 1 / fps,
  // -1 gives 1 / hz, and an hz of 0 falls back to 1/60.
  const Case cases[] = {
      {60, 0, 60, 1.0 / 60}, {30, 0, 144, 1.0 / 30}, {-1, 1, 144, 1.0 / 144},
      {60, 2, 60, 2.0 / 60}, {-1, 0, 75, 1.0 / 75},  {-1, 0, 0, 1.0 / 60},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(eng::FramePeriod(c.fps, c.sync, c.hz), c.want)
        << c.fps << " fps, sync " << c.sync << ", " << c.hz << " Hz";
  }
}

TEST(FramePacing, IdleWaitsUntilDueButNoLongerThanOneFrameStep) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double due, now;
    float scale;
    double want;
  };
  // The wait is (due - now) / scale, as in (1.0 - 0.5) / 2 = 0.25, held between 0 and a third of a
  // second unless it is infinite.
  const Case cases[] = {
      {inf, 0, 1, inf},       // nothing waits
      {5.0, 4.9, 1, 0.1},     // due soon
      {10.0, 0, 1, 1 / 3.0},  // far off: wake in steps the clock does not cut
      {1.0, 0.5, 2, 0.25},    // game time runs twice as fast
      {1.0, 0, 0, inf},       // game time stopped: only an event helps
      {1.0, 2.0, 1, 0},       // already due
  };
  for (const Case& c : cases) {
    const double got = eng::IdleTimeout(c.due, c.now, c.scale);
    // Infinity minus infinity is not a number, so endless waits are checked apart from the
    // tolerance below.
    if (std::isinf(c.want)) {
      EXPECT_TRUE(std::isinf(got)) << c.due << " " << c.now;
    } else {
      EXPECT_NEAR(got, c.want, 1e-6) << c.due << " " << c.now;
    }
  }
}

}  // namespace

namespace {

TEST(WindowInput, PlayKeysReachTheFrameInOrderAndAFloodIsCapped) {
  WindowInput in;
  in.OnKey(eng::KeyCode::Left);
  in.OnKey(eng::KeyCode::Enter);
  in.OnKey(eng::KeyCode::Left);
  Input::Frame f;
  in.TakeFrame(f);
  // The repeated Left must survive: presses are queued, not merged by key.
  EXPECT_EQ(f.keys, (std::vector<eng::KeyCode>{eng::KeyCode::Left, eng::KeyCode::Enter,
                                               eng::KeyCode::Left}));
  EXPECT_FALSE(f.back);
  in.TakeFrame(f);
  EXPECT_TRUE(f.keys.empty()) << "handed over once";
  for (int i = 0; i < 100; ++i) in.OnKey(eng::KeyCode::Down);
  in.TakeFrame(f);
  EXPECT_EQ(f.keys.size(), Input::kMaxKeys);

  // The page's key names.
  EXPECT_EQ(WindowInput::PlayKeyFromName("ArrowUp"), eng::KeyCode::Up);
  EXPECT_EQ(WindowInput::PlayKeyFromName(" "), eng::KeyCode::Space);
  EXPECT_EQ(WindowInput::PlayKeyFromName("Tab"), eng::KeyCode::Tab);
  // Escape arrives through OnBackKey and the frame's back flag, so it must not count as a play key
  // too.
  EXPECT_EQ(WindowInput::PlayKeyFromName("Escape"), std::nullopt) << "the back key is apart";
  EXPECT_EQ(WindowInput::PlayKeyFromName("a"), std::nullopt);
}

}  // namespace
