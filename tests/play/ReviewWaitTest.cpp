#include "play/ReviewWait.h"

#include <gtest/gtest.h>

#include "services/AdManager.h"
#include "tests/play/PlayFixture.h"

namespace {

// A review request that falls due while a board is in play waits for that board's end: its
// dialog never takes a tap meant for the board.
TEST_F(PlayTest, AReviewRequestDuringABoardWaitsForItsEnd) {
  Play(GameMode::OneStage, "2/2");
  AdManager* ads = AdManager::instance.get();
  ASSERT_NE(ads, nullptr);
  EXPECT_TRUE(AdManager::boardInPlay);
  ads->RequestAppReview();
  Frames(5);
  EXPECT_TRUE(ads->reviewWaiting());
  EXPECT_TRUE(Cmd("state")["state"]["dialog"].is_null());

  // The board's last pop ends it: the request goes on, once.
  Tap(0, 0);
  Tap(0, 0);
  RunUntil([] { return main()->flow().finished(); }, 600);
  Frames(2);
  EXPECT_FALSE(AdManager::boardInPlay);
  EXPECT_FALSE(ads->reviewWaiting());
  const json dialog = Cmd("state")["state"]["dialog"];
  ASSERT_FALSE(dialog.is_null());
  EXPECT_EQ(dialog["title"], "Leave a review");
}

// With no board in play (the game-over popup is up) the request shows at once, as before.
TEST_F(PlayTest, AReviewRequestAfterTheGameShowsAtOnce) {
  Play(GameMode::OneStage, "2/2");
  Tap(0, 0);
  Tap(0, 0);
  RunUntil([] { return main()->gameOverPopRequested(); }, 60 * 30);
  Frames(1);
  AdManager::instance->RequestAppReview();
  Frames(2);
  EXPECT_FALSE(Cmd("state")["state"]["dialog"].is_null());
}

}  // namespace
