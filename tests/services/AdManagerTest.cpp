/*
 * Runs the ad service against a scripted ad platform and checks which SDK calls it makes, in what
 * order, and how every flow ends. Commands set consent, latency, network and ad outcomes, and they
 * come before StartAds where they are to shape the start. Frames then move the work along, and
 * Mark cuts the record so that Calls and Logs hold only what came after it. Where one test needs
 * several starts, it calls TearDown and SetUp itself to get a fresh service.
 */
#include <atomic>
#include <thread>

#include "engine/scene/World.h"

#include "tests/services/ServicesFixture.h"

namespace {

using Strings = std::vector<std::string>;

// A start that does not happen is not always an error: the denied row expects no start and no
// error line, so the two are checked apart.
struct ConsentCase {
  const char* consent;
  bool starts;
  const char* errorLine;  // logged at error level, or null
};

TEST_F(ServicesTest, ConsentDecidesWhetherTheSdkStartsAndThenLoadsAllThreeAds) {
  const ConsentCase cases[] = {
      {"not_required", true, nullptr},
      {"required", true, nullptr},
      {"update_error", false, "Consent error 2: The consent information could not be updated."},
      {"form_error", false, "Consent error 5: The consent form could not be loaded."},
      {"denied", false, nullptr},
  };
  for (const ConsentCase& c : cases) {
    SCOPED_TRACE(c.consent);
    // The framework has already set up once and will tear down once at the end, so tearing down
    // first keeps the calls in pairs while giving each row a fresh service.
    TearDown();
    SetUp();
    Cmd(std::string("platform consent ") + c.consent);
    StartAds();
    const Strings calls = Calls(), errors = Logs("error");
    // A failed update ends the consent flow before the form is asked for. A failed form still
    // leaves its own call in the record.
    const Strings consentSteps = std::string(c.consent) == "update_error"
                                     ? Strings{"consent.update"}
                                     : Strings{"consent.update", "consent.form"};
    if (c.starts) {
      // The expected order is the consent steps, the SDK start and then the three loads, with the
      // banner hidden directly after its load.
      Strings expected = consentSteps;
      for (const char* s :
           {"sdk.init", "interstitial.load", "banner.load", "banner.hide", "rewarded.load"}) {
        expected.push_back(s);
      }
      EXPECT_EQ(calls, expected);
      EXPECT_TRUE(ads()->isAdMobInitialized);
      EXPECT_NE(ads()->interstitialAd, nullptr);
      EXPECT_NE(ads()->_rewardedAd, nullptr);
      EXPECT_EQ(State()["ad"]["banner"], "hidden") << "every banner load leaves it hidden";
    } else {
      EXPECT_EQ(calls, consentSteps);
      EXPECT_FALSE(ads()->isAdMobInitialized);
    }
    if (c.errorLine) {
      EXPECT_EQ(errors, Strings{c.errorLine});
    } else {
      EXPECT_TRUE(errors.empty());
    }
  }
}

TEST_F(ServicesTest, StartMobileAdsRunsAtTheDrainAfterTheFormAndLoadsInOrder) {
  // With no latency a completion comes at the next frame, so each step of the start gets a frame
  // of its own and can be checked alone.
  Cmd("platform ads.latency 0");
  Mark();
  Frames(1);  // frame 2: the service's first frame asks for the consent update
  EXPECT_EQ(Calls(), Strings{"consent.update"});
  Mark();
  Frames(1);
  EXPECT_EQ(Calls(), Strings{"consent.form"});
  Mark();
  Frames(1);  // the form's completion hands StartMobileAds to the queue, drained at once
  EXPECT_EQ(Calls(), Strings{"sdk.init"});
  Mark();
  Frames(1);
  // The loads come one frame after sdk.init, since they wait for the start to complete.
  EXPECT_EQ(Logs(), (Strings{"Loading the interstitial ad.", "Creating banner view",
                             "Loading banner ad.", "Hide banner ad.", "Loading the rewarded ad."}));
}

TEST_F(ServicesTest, WithoutConsentAnInterstitialIsNeverRequestedAndTheFlowStillEnds) {
  Cmd("platform consent denied");
  StartAds();
  Mark();
  int closed = 0;
  AdManager::OnAdClosed.Subscribe([&closed] { ++closed; });
  ads()->ShowFullBanner(0, false);
  Frames(3);
  const Strings logs = Logs();
  EXPECT_TRUE(
      Has(logs, "MobileAds not started: the consent framework does not allow ad requests."));
  EXPECT_TRUE(Has(logs, "Interstitial ad is not ready yet."));
  // The one entry is the service's own method, so an equal list proves that nothing went to the
  // SDK.
  EXPECT_EQ(Calls(), Strings{"ShowFullBanner"}) << "no SDK call without consent";
  // The closed event fires although no ad was shown, so code that waits for it before going on is
  // not left hanging.
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(ads()->isAdMobInitialized);
}

TEST_F(ServicesTest, TheDeferredStartRunsOnceConsentAllowsAndFindsNoAdReadyYet) {
  // The failed update leaves the service unstarted, which is the state the retry needs.
  Cmd("platform consent update_error");
  StartAds();
  Mark();
  Cmd("platform consent not_required");  // the framework's answer has changed since
  int closed = 0;
  AdManager::OnAdClosed.Subscribe([&closed] { ++closed; });
  ads()->ShowFullBanner(0, false);
  Frames(4);
  const Strings logs = Logs();
  // The Korean line reports that the retried start succeeded.
  EXPECT_TRUE(Has(logs, "MobileAds 초기화 재시도 성공"));
  // The loads begun by the late start have not completed when the interstitial step looks, so this
  // flow ends without an ad and still fires closed once.
  EXPECT_TRUE(Has(logs, "Interstitial ad is not ready yet."));
  const Strings calls = Calls();
  // The start loads all three, then the interstitial step finds none and loads once more.
  EXPECT_EQ(calls, (Strings{"ShowFullBanner", "sdk.init", "interstitial.load", "banner.load",
                            "banner.hide", "rewarded.load", "interstitial.load"}));
  EXPECT_EQ(closed, 1);
}

TEST_F(ServicesTest, EnsureMobileAdsInitializedRunsAtOnceOnceStartedElseAfterTheStart) {
  Cmd("platform consent update_error");
  StartAds();
  Cmd("platform consent not_required");
  int ran = 0;
  ads()->EnsureMobileAdsInitialized([&ran] { ++ran; });
  // The start completes later, so the action cannot have run inside the call.
  EXPECT_EQ(ran, 0);
  Frames(1);
  EXPECT_EQ(ran, 1) << "handed to the main thread after the start completed";
  ads()->EnsureMobileAdsInitialized([&ran] { ++ran; });
  EXPECT_EQ(ran, 2) << "synchronously, on the caller's thread";
}

TEST_F(ServicesTest, TwoStartsInFlightEachPrepareAllAdsAndTheLaterLoadsWin) {
  // The latency keeps the first start open long enough for a second one to begin.
  Cmd("platform ads.latency 2");
  Frames(6);  // consent done, the consent path's start in flight
  EXPECT_FALSE(ads()->isAdMobInitialized);
  // No start has completed yet, so this call does not join the one in flight but begins another. A
  // null action is accepted and only the start takes place.
  ads()->EnsureMobileAdsInitialized(nullptr);  // a second start of its own
  Frames(10);
  int starts = 0, interstitialLoads = 0;
  for (const std::string& c : Calls()) {
    // Each comparison adds 0 or 1, so the sums are the numbers of matching calls.
    starts += c == "sdk.init";
    interstitialLoads += c == "interstitial.load";
  }
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(interstitialLoads, 2);
  // After both rounds of loads the service must hold an ad that can be shown, not one that the
  // other round made useless.
  ASSERT_NE(ads()->interstitialAd, nullptr);
  EXPECT_TRUE(ads()->interstitialAd->CanShowAd());
}

TEST_F(ServicesTest, AnInterstitialShowsAfterItsDelayAndItsCloseReloadsAndEndsTheFlow) {
  StartAds();
  Mark();
  int closed = 0;
  AdManager::OnAdClosed.Subscribe([&closed] { ++closed; });
  // Two seconds are 120 frames: nothing may show after 119, and the next frame shows the ad.
  ads()->ShowFullBanner(2.0f, true);
  Frames(119);
  EXPECT_FALSE(Has(Calls(), "interstitial.show"));
  Frames(1);
  EXPECT_TRUE(Has(Calls(), "interstitial.show"));
  EXPECT_EQ(State()["ad"]["showing"], "interstitial");
  Frames(1);
  EXPECT_TRUE(Has(Logs(), "Interstitial ad full screen content opened."));
  // Opening must not end the flow; closed fires only after the ad goes away.
  EXPECT_EQ(closed, 0);
  Mark();
  Cmd("ad close");
  Frames(1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(State()["ad"]["showing"], nullptr);
  const Strings logs = Logs();
  EXPECT_TRUE(Has(logs, "Interstitial Ad full screen content closed."));
  EXPECT_TRUE(Has(logs, "Loading the interstitial ad."));
  // The replacement is requested at the close and needs these frames to arrive.
  Frames(2);
  ASSERT_NE(ads()->interstitialAd, nullptr);
  EXPECT_TRUE(ads()->interstitialAd->CanShowAd()) << "a fresh ad is loaded";
}

TEST_F(ServicesTest, FailuresOfTheInterstitialAreLoggedReloadedAndEndTheFlow) {
  // The rows fail at three points: when the ad is shown, while it is on screen, and at the load,
  // so that there is none to show.
  struct Case {
    const char* setting;
    const char* command;  // the script's part while the ad shows, or null
    const char* errorLine;
  };
  const Case cases[] = {
      {"show_error", nullptr,
       "Interstitial ad failed to open full screen content with error : Code: 1, Domain: "
       "scripted, Message: The ad could not be shown."},
      {"ok", "ad fail",
       "Interstitial ad failed to open full screen content with error : Code: 1, Domain: "
       "scripted, Message: The ad stopped showing."},
      {"load_error", nullptr, "Interstitial ad is not ready yet."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    TearDown();
    SetUp();
    Cmd(std::string("platform ads.interstitial ") + c.setting);
    StartAds();
    // Checked before Mark, because the load fails during StartAds and its log line would be cut
    // off afterwards.
    if (std::string(c.setting) == "load_error") {
      EXPECT_TRUE(Has(Logs(),
                      "interstitial ad failed to load an ad with error : Code: 3, Domain: "
                      "scripted, Message: No fill."));
      EXPECT_EQ(ads()->interstitialAd, nullptr);
    }
    Mark();
    int closed = 0;
    AdManager::OnAdClosed.Subscribe([&closed] { ++closed; });
    ads()->ShowFullBanner(0, false);
    Frames(2);
    // Sent after the ad has had two frames to come up, since the command needs an ad on screen.
    if (c.command) Cmd(c.command);
    Frames(1);
    const Strings logs = Logs();
    EXPECT_TRUE(Has(logs, c.errorLine));
    EXPECT_TRUE(Has(logs, "Loading the interstitial ad.")) << "replaced by a fresh load";
    // Exactly one closed event per failure: none would stall the caller, and two would continue
    // its flow twice.
    EXPECT_EQ(closed, 1);
  }
}

TEST_F(ServicesTest, ShowRewardAdIsFalseWithoutNetworkAdOrShowableAd) {
  StartAds();
  int rewards = 0;
  auto handler = [&rewards](const sdk::Reward&) { ++rewards; };
  Cmd("platform network 0");
  EXPECT_FALSE(ads()->ShowRewardAd(handler)) << "no network, even with an ad loaded";
  Cmd("platform network 1");
  Mark();
  // The first call uses up the loaded ad, so the second is refused while it is still showing.
  EXPECT_TRUE(ads()->ShowRewardAd(handler));
  EXPECT_FALSE(ads()->ShowRewardAd(handler)) << "the SDK says a shown ad cannot show again";
  EXPECT_FALSE(Has(Calls(), "rewarded.load")) << "no reload on the false paths";

  TearDown();
  SetUp();
  Cmd("platform ads.rewarded load_error");
  StartAds();
  EXPECT_EQ(ads()->_rewardedAd, nullptr);
  // The 30 frames between calls give a retry time to show itself, and the call must still return
  // false.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(ads()->ShowRewardAd(handler)) << "a failed load is never retried";
    Frames(30);
  }
  EXPECT_EQ(rewards, 0);
}

TEST_F(ServicesTest, TheRewardComesFromTheSdkThreadAndACloseWithoutItIsReported) {
  StartAds();
  Mark();
  // Kept to tell in the handler whether it runs on another thread.
  const std::thread::id main = std::this_thread::get_id();
  // Both values are written on the SDK's thread and read here, hence the atomics. A reward handler
  // must not touch main-thread state directly for the same reason.
  std::atomic<bool> offMain{false};
  std::atomic<int> rewards{0};
  int noReward = 0;
  auto handler = [&](const sdk::Reward&) {
    offMain = std::this_thread::get_id() != main;
    ++rewards;
  };
  ASSERT_TRUE(ads()->ShowRewardAd(handler, [&noReward] { ++noReward; }));
  Frames(1);
  Cmd("ad reward");
  Cmd("ad reward");  // granted once
  Cmd("ad close");
  Frames(1);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(offMain);
  // A close after the reward is a normal end, so the no-reward callback stays silent.
  EXPECT_EQ(noReward, 0);
  const Strings logs = Logs();
  EXPECT_TRUE(Has(logs, "Rewarded ad paid 1500 USD."));
  EXPECT_TRUE(Has(logs, "Rewarded ad recorded an impression."));
  EXPECT_TRUE(Has(logs, "Rewarded ad full screen content closed."));
  EXPECT_TRUE(Has(logs, "Loading the rewarded ad."));

  // Closing and failing without a reward must both be reported, so the caller learns of either
  // ending.
  for (const char* end : {"ad close", "ad fail"}) {
    SCOPED_TRACE(end);
    Frames(2);  // the reload completes
    ASSERT_TRUE(ads()->ShowRewardAd(handler, [&noReward] { ++noReward; }));
    Frames(1);
    // The counter runs on through the loop, so each round compares with its own starting value.
    const int before = noReward;
    Cmd(end);
    Frames(1);
    EXPECT_EQ(noReward, before + 1);
  }
  EXPECT_EQ(rewards, 1);
  // Three shows since Mark: the rewarded one, the plain close and the failure.
  EXPECT_EQ(CountOf(Logs(), "Loading the rewarded ad."), 3) << "one reload after each show";
}

TEST_F(ServicesTest, BannerCallsDoNothingBeforeTheViewExistsAndFollowTheViewAfter) {
  // Without consent the start never runs, so no banner view is created and all three calls have
  // nothing to act on.
  Cmd("platform consent denied");
  StartAds();
  Mark();
  ads()->ShowBannerAd();
  ads()->HideBannerAd();
  ads()->DestroyBannerAd();
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(State()["ad"]["banner"], "none");

  TearDown();
  SetUp();
  StartAds();
  ads()->ShowBannerAd();
  EXPECT_EQ(State()["ad"]["banner"], "shown");
  ads()->LoadBannerAd();  // a second start's reload hides it again
  EXPECT_EQ(State()["ad"]["banner"], "hidden");
  // Creating a view while one exists destroys the old one first, so two banners never stand at
  // once.
  ads()->CreateBannerView();
  EXPECT_TRUE(Has(Logs(), "Destroying banner ad."));
  ads()->DestroyBannerAd();
  EXPECT_EQ(State()["ad"]["banner"], "none");
  EXPECT_EQ(ads()->_bannerView, nullptr);
}

TEST_F(ServicesTest, CompletionsAfterTheServiceIsGoneAreDropped) {
  Cmd("platform ads.latency 3");
  Frames(7);  // the start is in flight
  Mark();
  // The object goes while the start's completion is still on its way. The 20 frames let it arrive
  // with no service left to receive it.
  eng::World::Get().Destroy(ads()->gameObject());
  Frames(20);
  EXPECT_EQ(ads(), nullptr);
  EXPECT_FALSE(Has(Calls(), "interstitial.load"));
}

TEST_F(ServicesTest, ReturningToTheTitleKeepsTheOneService) {
  StartAds();
  // Pointer equality shows that the same object lives through both scene loads; the count below
  // shows that the title made no second one beside it.
  AdManager* first = ads();
  Cmd("load 1");
  Frames(2);
  Cmd("load 0");
  Frames(2);
  EXPECT_EQ(ads(), first);
  int services = 0;
  for (eng::GameObject* root : eng::World::Get().Roots()) services += root->name == "AdManager";
  EXPECT_EQ(services, 1);
}

TEST_F(ServicesTest, AdCommandsWithoutAnAdOnScreenGetErrors) {
  StartAds();
  // Covers commands that need an ad or dialog when none is up, unknown words, missing arguments
  // and a negative latency.
  for (const char* line : {"ad close", "ad fail", "ad reward", "ad bogus", "ad", "dialog positive",
                           "dialog maybe", "platform ads.latency -1", "platform network"}) {
    EXPECT_EQ(Reply(line)["ok"], false) << line;
  }
  // With an ad on screen its kind still matters: the reward command fails for an interstitial,
  // while closing it is valid.
  ads()->ShowFullBanner(0, false);
  Frames(1);
  EXPECT_EQ(Reply("ad reward")["ok"], false) << "an interstitial grants no reward";
  Cmd("ad close");
}

}  // namespace
