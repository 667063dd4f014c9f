/*
 * Covers the review request that can follow an end-of-game interstitial: ShowFullBanner() sets a
 * static flag from its arguments, the stored answer, a per-run limit and a random draw, and the
 * dialog comes up a second after the ad flow. The tests seed the generator so that the draw is
 * known, then step frames and read the dialog, prefs and calls back from the driver. StartAds()
 * has to run before a banner is asked for.
 */
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "tests/services/ServicesFixture.h"

namespace {

using Strings = std::vector<std::string>;

class ReviewTest : public ServicesTest {
 protected:
  // A seed whose next uniform draw is above 0.5 (`above`) or not.
  static uint64_t SeedFor(bool above) {
    // Tries seeds from 1 upwards. The search uses up the draw it tests, so a caller must seed
    // again with the result.
    for (uint64_t s = 1;; ++s) {
      eng::Random::Seed(s);
      if ((eng::Random::Value() > 0.5f) == above) return s;
    }
  }
  // An end-of-game interstitial whose draw picks the review (or not), shown and closed.
  void FinishedGame(bool drawPicksReview) {
    eng::Random::Seed(SeedFor(drawPicksReview));
    ads()->ShowFullBanner(0, true);
    Frames(2);
    // An interstitial that was not ready never shows, and then there is nothing to close.
    if (State()["ad"]["showing"] == "interstitial") Cmd("ad close");
    Frames(1);
  }
  json Dialog() { return State()["dialog"]; }
};

TEST_F(ReviewTest, TheFlagFollowsGameOverTheStoredAnswerThePerRunLimitAndTheDraw) {
  StartAds();
  eng::Random::Seed(SeedFor(true));
  // The draw would pass here, so only the false second argument keeps the flag down.
  ads()->ShowFullBanner(0, false);
  EXPECT_FALSE(AdManager::openReviewRequestAfterAd);
  eng::Random::Seed(SeedFor(true));
  ads()->ShowFullBanner(0, true);
  EXPECT_TRUE(AdManager::openReviewRequestAfterAd);
  ads()->ShowFullBanner(0, false);
  EXPECT_FALSE(AdManager::openReviewRequestAfterAd) << "every call overwrites it";
  eng::Random::Seed(SeedFor(false));
  ads()->ShowFullBanner(0, true);
  EXPECT_FALSE(AdManager::openReviewRequestAfterAd);

  Cmd("prefs set plain Pref_UserReviewCheck 1");
  // Kept to replay the draw: had the call drawn, the value after it would be the second of the
  // sequence, not the first.
  const uint64_t seed = SeedFor(true);
  eng::Random::Seed(seed);
  ads()->ShowFullBanner(0, true);
  EXPECT_FALSE(AdManager::openReviewRequestAfterAd);
  const float next = eng::Random::Value();
  eng::Random::Seed(seed);
  EXPECT_EQ(next, eng::Random::Value()) << "the draw is made only when the first three hold";
}

TEST_F(ReviewTest, OkayStoresTheAnswerAndStartsTheStoresFlow) {
  StartAds();
  Mark();
  FinishedGame(true);
  EXPECT_EQ(Dialog(), nullptr) << "the request waits one second after the flow";
  Frames(60);
  const json d = Dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d["title"], "Leave a review");
  EXPECT_EQ(d["message"],
            "Thank you for using our game. If leave a review, we would appreciate it.");
  EXPECT_EQ(d["buttons"], (Strings{"Okay", "Later"}));
  EXPECT_TRUE(AdManager::isReviewRequestPopupShown);
  Cmd("dialog positive");
  // Read before another frame runs: the answer is stored on the press itself, not once the store
  // has replied.
  EXPECT_EQ(State()["prefs"]["plain"]["Pref_UserReviewCheck"], 1);
  EXPECT_TRUE(Has(Logs(), "Okay button pressed:Okay"));
  Frames(3);
  EXPECT_EQ(Calls("review"), (Strings{"request", "launch"}));

  // The draw is favourable again and 90 frames outlast the one-second wait, so no dialog means
  // that none was asked for.
  FinishedGame(true);
  Frames(90);
  EXPECT_EQ(Dialog(), nullptr) << "never again once agreed";
}

TEST_F(ReviewTest, LaterStoresNothingAndTheRunAsksNoMore) {
  StartAds();
  FinishedGame(true);
  Frames(60);
  ASSERT_NE(Dialog(), nullptr);
  Cmd("dialog negative");
  EXPECT_TRUE(Has(Logs(), "Later button pressed:Later"));
  // With no answer stored, it is the per-run limit that must keep the next three games quiet.
  EXPECT_FALSE(State()["prefs"]["plain"].contains("Pref_UserReviewCheck"));
  for (int i = 0; i < 3; ++i) {
    FinishedGame(true);
    Frames(90);
    EXPECT_EQ(Dialog(), nullptr);
  }
  EXPECT_TRUE(Calls("review").empty());
}

TEST_F(ReviewTest, ANotReadyInterstitialStillLeadsToTheRequest) {
  // Set before StartAds(), whose frames make the first load, so that this load fails.
  Cmd("platform ads.interstitial load_error");
  StartAds();
  FinishedGame(true);
  EXPECT_TRUE(Has(Logs(), "Interstitial ad is not ready yet."));
  Frames(60);
  EXPECT_NE(Dialog(), nullptr);
}

TEST_F(ReviewTest, AFailedReviewRequestLaunchesNothingButKeepsTheAnswer) {
  Cmd("platform review error");
  StartAds();
  FinishedGame(true);
  Frames(60);
  Cmd("dialog positive");
  Frames(5);
  EXPECT_EQ(Calls("review"), Strings{"request"});
  EXPECT_EQ(State()["prefs"]["plain"]["Pref_UserReviewCheck"], 1);
}

}  // namespace
