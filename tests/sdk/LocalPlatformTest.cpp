/*
 * Plays the in-window consent form, full-screen ads, alerts, banner and rating card frame by frame
 * on a headless engine and checks what a player could see and tap. A test starts an operation,
 * runs frames so that Pump hands out the scripted completions, then puts a touch or back key into
 * the backend for one frame. Controls are looked up by handler name, and SceneInput under the
 * overlay tells whether input got past it. Time is counted in frames, 60 to the second, so the
 * frame counts are exact limits and not spare waiting.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiEvents.h"
#include "sdk/ads/LocalConsentInformation.h"
#include "sdk/ads/LocalMobileAds.h"
#include "sdk/core/ScriptedDelivery.h"
#include "sdk/dialogs/LocalDialogPresenter.h"
#include "sdk/overlay/PlatformOverlay.h"
#include "sdk/review/LocalReviewManager.h"
#include "tests/engine/EngineFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Counts the touches and back keys that reach the scene under the overlay.
class SceneInput : public eng::Behaviour {
 public:
  // Adds up per frame, so a touch held for two frames would count as two. The fixture's taps last
  // one frame, which is why one tap reads as 1.
  void Update() override {
    touches += eng::Input::touchCount();
    backs += eng::Input::GetKeyDown(eng::KeyCode::Back);
  }
  int touches = 0, backs = 0;
};

// The main loop's part of delivery, as the game's main-thread queue does it.
class Pump : public eng::Behaviour {
 public:
  void Update() override { sdk::Delivery::Get().Pump(); }
};

// The in-window stand-ins on a headless engine; completions come at the next frame (a
// scripted delivery) so that every step is exact.
class LocalPlatformTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Installed before the first frame, because Pump asks for the current delivery in each Update.
    sdk::Delivery::Install(&delivery);
    world().Create("Main Camera")->AddComponent<eng::Camera>()->orthographicSize = 577;
    world().Create("Pump")->AddComponent<Pump>();
    scene = world().Create("Scene")->AddComponent<SceneInput>();
    Frames(1);
  }
  void TearDown() override {
    // The delivery is a member of this fixture, so the global pointer to it is cleared before the
    // member is destroyed.
    sdk::Delivery::Install(nullptr);
    EngineTest::TearDown();
  }

  // The active control bound to `handler`, if the overlay shows one.
  std::optional<eng::UiEvents::Control> Control(const std::string& handler) {
    // When several controls share a handler, the first one listed wins. The result is a copy, so
    // its rectangle is the one from the time of the call.
    for (const auto& c : eng::UiEvents::Controls()) {
      if (c.handler == handler) return c;
    }
    return std::nullopt;
  }
  void TapAt(float x, float y) {
    // Touch and release go into the same frame at the same point, so one call is a complete tap.
    // Anything the tap only queues for delivery may need one more frame.
    backend.next.touches.push_back({{x, y}, true});
    backend.next.mouseUp = true;
    backend.next.mouse = {x, y};
    Frames(1);
  }
  // A tap on the centre of the control bound to `handler`; false when there is none.
  bool Tap(const std::string& handler) {
    const auto c = Control(handler);
    if (!c) return false;
    // For a control at x = 100 with a width of 80 the tap lands at 140. With no such control the
    // method has already returned and no frame has run.
    TapAt(c->screen.x + c->screen.w / 2, c->screen.y + c->screen.h / 2);
    return true;
  }
  void Back() {
    backend.next.back = true;
    Frames(1);
  }
  static size_t Surfaces() {
    return sdk::PlatformOverlay::Exists() ? sdk::PlatformOverlay::Get().count() : 0;
  }

  sdk::ScriptedDelivery delivery;
  SceneInput* scene = nullptr;
};

TEST_F(LocalPlatformTest, TheConsentFormAsksOnceAndKeepsTheChoice) {
  // The directory is emptied before and after the test, since a choice left by an earlier run
  // would make the first check fail.
  const auto dir =
      std::filesystem::temp_directory_path() /
      ("bp-consent-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = dir / "consent.txt";
  int answers = 0;
  // Counts only completions without an error: an empty optional gives !e == true, which adds 1.
  auto done = [&answers](const std::optional<sdk::FormError>& e) { answers += !e; };

  sdk::LocalConsentInformation first(file);
  EXPECT_FALSE(first.CanRequestAds());
  first.LoadAndShowConsentFormIfRequired(done);
  Frames(1);
  ASSERT_TRUE(Control("OnConsentAccept"));
  EXPECT_TRUE(Control("OnConsentDecline"));
  // Neither way out may close the form, so the surface count has to stay at 1 through both frames.
  Back();       // a choice is required
  TapAt(5, 5);  // outside the card
  EXPECT_EQ(Surfaces(), 1u);
  EXPECT_EQ(scene->touches + scene->backs, 0) << "the form holds the input";
  ASSERT_TRUE(Tap("OnConsentAccept"));
  Frames(1);
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(first.CanRequestAds());
  EXPECT_EQ(Surfaces(), 0u);

  // A second object on the same file shows that the choice is read back from disk and not only
  // held in memory.
  sdk::LocalConsentInformation later(file);  // the next launch
  EXPECT_TRUE(later.CanRequestAds());
  // The callback still comes when no form is needed, so a caller may wait for it in either case.
  later.LoadAndShowConsentFormIfRequired(done);
  Frames(2);
  EXPECT_EQ(answers, 2);
  EXPECT_FALSE(Control("OnConsentAccept")) << "not required once chosen";

  // Unlike the call above, this one shows the form although a choice is already stored, and the
  // new choice replaces the old one.
  later.ShowPrivacyOptionsForm(done);  // the settings' Privacy choices
  Frames(1);
  ASSERT_TRUE(Tap("OnConsentDecline"));
  Frames(1);
  EXPECT_FALSE(later.CanRequestAds());
  EXPECT_FALSE(sdk::LocalConsentInformation(file).CanRequestAds());

  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // the next line reads it. Content that is no valid choice counts as no consent.
  std::ofstream(file) << "garbage";
  EXPECT_FALSE(sdk::LocalConsentInformation(file).CanRequestAds()) << "asked again";
  std::filesystem::remove_all(dir);
}

TEST_F(LocalPlatformTest, TheInterstitialClosesOnlyAfterTwoSecondsAndHoldsTheInput) {
  sdk::LocalMobileAds ads;
  std::shared_ptr<sdk::InterstitialAd> ad;
  ads.LoadInterstitialAd("unit", {},
                         [&ad](std::shared_ptr<sdk::InterstitialAd> a,
                               const std::optional<sdk::AdError>&) { ad = a; });
  // The load completes with this frame; until then the pointer is null.
  Frames(1);
  ASSERT_NE(ad, nullptr);
  Strings events;
  sdk::InterstitialAd::Events e;
  e.opened = [&events] { events.push_back("opened"); };
  e.closed = [&events] { events.push_back("closed"); };
  // The handlers are set before Show so that the opened event cannot be missed.
  ad->SetEvents(e);
  ASSERT_TRUE(ad->CanShowAd());
  ad->Show();
  EXPECT_FALSE(ad->CanShowAd());
  // One second in. The tap, the back key and the next frame bring the total to 63, still short of
  // the 120 that make two seconds; the later 60 bring it to 123, when the close control must
  // exist.
  Frames(60);
  EXPECT_FALSE(Control("OnAdClose")) << "not closable yet";
  TapAt(1040, 1880);  // where the close button is
  Back();
  Frames(1);
  EXPECT_EQ(events, Strings{"opened"});
  EXPECT_EQ(scene->touches + scene->backs, 0);
  Frames(60);
  ASSERT_TRUE(Tap("OnAdClose"));
  Frames(1);
  EXPECT_EQ(events, (Strings{"opened", "closed"}));
  // The closed event is checked before this frame and the surface count after it, so the surface
  // may go one frame later than the event.
  Frames(1);
  EXPECT_EQ(Surfaces(), 0u);
  TapAt(5, 5);
  EXPECT_EQ(scene->touches, 1) << "the scene has its input back";
}

TEST_F(LocalPlatformTest, TheRewardComesAfterFiveSecondsAndNotWhenClosedEarlier) {
  sdk::LocalMobileAds ads;
  std::vector<std::shared_ptr<sdk::RewardedAd>> loaded;
  // Two ads are loaded because one is closed early and the other is watched to its reward.
  for (int i = 0; i < 2; ++i) {
    ads.LoadRewardedAd("unit", {},
                       [&loaded](std::shared_ptr<sdk::RewardedAd> a,
                                 const std::optional<sdk::AdError>&) { loaded.push_back(a); });
  }
  Frames(1);
  ASSERT_EQ(loaded.size(), 2u);
  int rewards = 0, closes = 0;
  for (auto& ad : loaded) {
    sdk::RewardedAd::Events e;
    e.closed = [&closes] { ++closes; };
    ad->SetEvents(e);
  }
  loaded[0]->Show([&rewards](const sdk::Reward&) { ++rewards; });
  Frames(120);
  ASSERT_TRUE(Tap("OnAdClose"));
  // Runs well past the 300-frame mark, so a reward timer that outlived the close would show up
  // here.
  Frames(400);
  EXPECT_EQ(rewards, 0) << "closed at two seconds: no reward";
  EXPECT_EQ(closes, 1);

  loaded[1]->Show([&rewards](const sdk::Reward&) { ++rewards; });
  // One frame short of five seconds (300 frames). The three that follow reach 302, which leaves
  // room for the reward to be delivered.
  Frames(299);
  EXPECT_EQ(rewards, 0);
  Frames(3);
  EXPECT_EQ(rewards, 1);
  Frames(60);
  EXPECT_EQ(rewards, 1) << "granted once";
  Back();  // the back key closes a rewarded ad
  Frames(1);
  EXPECT_EQ(closes, 2);
}

TEST_F(LocalPlatformTest, AnAlertIsAnsweredByItsButtonsOrDismissedByBackOrAnOutsideTap) {
  sdk::LocalDialogPresenter presenter;
  std::vector<std::string> answers;
  // The sign keeps the positive flag visible in the list: "+" for positive, "-" for negative,
  // followed by the message.
  auto record = [&answers](bool positive, const std::string& message) {
    answers.push_back((positive ? "+" : "-") + message);
  };
  const sdk::NativeDialog yesNo{sdk::NativeDialog::Kind::YesNo,
                                "⭐ One More Chance!",
                                "Watch an ad and try again!",
                                {"▶️ Watch Ad & Retry", "🚪 Exit"}};
  const sdk::NativeDialog confirm{sdk::NativeDialog::Kind::Confirm,
                                  "Challenge Continues!",
                                  "You’ve earned a second chance—get ready to try again!",
                                  {"Start Now"}};
  // No extra frame runs between an answer and the next Present, so each answer has to arrive
  // within the frame of its tap or key.
  presenter.Present(yesNo, record);
  ASSERT_TRUE(Tap("OnDialogPositive"));
  presenter.Present(yesNo, record);
  ASSERT_TRUE(Tap("OnDialogNegative"));
  presenter.Present(yesNo, record);
  Back();
  presenter.Present(yesNo, record);
  TapAt(3, 3);
  // A confirm alert has no negative button, so dismissing it reports positive, where the yes/no
  // alert reports negative. A caller waiting on a confirm therefore goes on either way.
  presenter.Present(confirm, record);
  EXPECT_FALSE(Control("OnDialogNegative"));
  Back();
  presenter.Present(confirm, record);
  ASSERT_TRUE(Tap("OnDialogPositive"));
  EXPECT_EQ(answers, (Strings{"+▶️ Watch Ad & Retry", "-🚪 Exit", "-dismissed", "-dismissed",
                              "+dismissed", "+Start Now"}));
  EXPECT_EQ(scene->touches + scene->backs, 0);
  Frames(1);
  EXPECT_EQ(Surfaces(), 0u);
}

TEST_F(LocalPlatformTest, ADialogOpenedDuringAFullScreenAdWaitsUnderIt) {
  sdk::LocalMobileAds ads;
  std::shared_ptr<sdk::RewardedAd> ad;
  ads.LoadRewardedAd(
      "unit", {},
      [&ad](std::shared_ptr<sdk::RewardedAd> a, const std::optional<sdk::AdError>&) { ad = a; });
  Frames(1);
  ASSERT_NE(ad, nullptr);
  ad->Show([](const sdk::Reward&) {});
  sdk::LocalDialogPresenter presenter;
  std::vector<std::string> answers;
  presenter.Present({sdk::NativeDialog::Kind::Confirm, "Challenge Continues!", "m", {"Start Now"}},
                    [&answers](bool, const std::string& m) { answers.push_back(m); });
  // The tap returns true because the button is still listed, but the ad above takes the touch and
  // no answer is recorded.
  ASSERT_TRUE(Tap("OnDialogPositive"));  // its place is under the ad
  EXPECT_TRUE(answers.empty());
  // This is only the second frame after Show, so the back key closes a rewarded ad without any
  // waiting time.
  Back();  // the ad's: it closes
  ASSERT_TRUE(Tap("OnDialogPositive"));
  EXPECT_EQ(answers, Strings{"Start Now"});
}

TEST_F(LocalPlatformTest, TheBannerShowsOnceLoadedUnlessHiddenAndKeepsItsTaps) {
  sdk::LocalMobileAds ads;
  auto banner = ads.CreateBannerView("unit", sdk::AdSize::Banner(), sdk::AdPosition::Bottom);
  // Reports whether the first surface found is active. A hidden banner keeps its surface but turns
  // it inactive, so counting surfaces would not tell the two apart.
  auto strip = [] {
    for (eng::GameObject* root : eng::World::Get().Roots()) {
      if (eng::GameObject* s = root->Find("Surface")) return s->activeInHierarchy();
    }
    return false;
  };
  Frames(1);
  EXPECT_FALSE(strip()) << "nothing before it loads";
  // Loading alone makes the strip appear; no Show call is needed.
  banner->LoadAd({});
  Frames(2);
  EXPECT_TRUE(strip());
  TapAt(540, 10);   // on the strip, at the bottom centre
  TapAt(540, 960);  // in the middle of the scene
  EXPECT_EQ(scene->touches, 1);
  // Once hidden, the strip no longer takes touches: the same point that was held back before now
  // reaches the scene and raises the count from 1 to 2.
  banner->Hide();
  Frames(1);
  EXPECT_FALSE(strip());
  TapAt(540, 10);
  EXPECT_EQ(scene->touches, 2);
  banner->Show();
  // Destroy right after Show must still leave no surface, even though the test holds the view
  // object.
  banner->Destroy();
  Frames(2);
  EXPECT_EQ(Surfaces(), 0u);
}

TEST_F(LocalPlatformTest, TheRatingCardEndsTheLaunchWhateverThePlayerChooses) {
  sdk::LocalReviewManager review;
  auto request = review.RequestReviewFlow();
  Frames(1);
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->Error(), sdk::kReviewNoError);
  // Two entries are handler names to tap and "back" stands for the key, so it takes its own
  // branch. All three launches use the result of the one request.
  for (const char* how : {"OnRatingLater", "back", "OnRatingSubmit"}) {
    SCOPED_TRACE(how);
    auto launch = review.LaunchReviewFlow(request->GetResult());
    Frames(1);
    if (std::string(how) == "back") {
      Back();
    } else {
      if (std::string(how) == "OnRatingSubmit") {
        // The submit control is absent until a star is tapped, so a rating cannot be sent empty.
        EXPECT_FALSE(Control("OnRatingSubmit")) << "nothing rated yet";
        ASSERT_TRUE(Tap("OnRatingStar"));
      }
      ASSERT_TRUE(Tap(how));
    }
    Frames(1);
    EXPECT_TRUE(launch->IsDone());
  }
}

}  // namespace
