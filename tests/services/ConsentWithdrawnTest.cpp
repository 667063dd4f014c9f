// The player changes the consent choice in the settings during a visit: a refusal stops
// every ad at once, whatever moment of an ad's life it comes at, and a new acceptance starts
// them again as the first consent did.
#include <functional>
#include <string>
#include <vector>

#include "tests/services/ServicesFixture.h"

namespace {

const char* const kRequests[] = {"interstitial.load", "rewarded.load",     "banner.load",
                                 "banner.show",       "interstitial.show", "rewarded.show"};

class ConsentWithdrawn : public ServicesTest {
 protected:
  // The form shown again from the settings, answered with `consent`.
  void Choose(const std::string& consent) {
    Cmd("platform consent " + consent);
    ads()->ShowPrivacyOptionsForm();
    Frames(30);  // the form's answer comes back
  }
  std::vector<std::string> Requests() {
    std::vector<std::string> out;
    for (const std::string& c : Calls()) {
      for (const char* r : kRequests) {
        if (c == r) out.push_back(c);
      }
    }
    return out;
  }
};

TEST_F(ConsentWithdrawn, DecliningStopsEveryAdAtOnceAndAcceptingStartsThemAgain) {
  struct Moment {
    const char* name;
    std::function<void()> reach;  // brings an ad to that moment
    const char* after;            // what the player does after declining
  };
  const std::vector<Moment> moments = {
      {"every ad loaded", [] {}, nullptr},
      {"loads in flight",
       [this] {
         Cmd("platform ads.latency 240");
         ads()->PrepareAllAds();
       },
       nullptr},
      {"an interstitial on screen",
       [this] {
         ads()->ShowFullBanner(0, false);
         Frames(3);
         ASSERT_EQ(State()["ad"]["showing"], "interstitial");
       },
       "ad close"},
      {"a rewarded ad on screen",
       [this] {
         ASSERT_TRUE(ads()->ShowRewardAd([](const sdk::Reward&) {}));
         Frames(2);
         ASSERT_EQ(State()["ad"]["showing"], "rewarded");
       },
       "ad reward"},
      {"an interstitial closing",
       [this] {
         ads()->ShowFullBanner(0, false);
         Frames(3);
         Cmd("ad close");  // its close, and the reload it asks for, still on their way
       },
       nullptr},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    TearDown();
    SetUp();
    StartAds();
    Cmd("frames 60");
    if (AdManager* a = ads()) a->ShowBannerAd();
    ASSERT_EQ(State()["ad"]["banner"], "shown");
    m.reach();
    Choose("denied");
    if (m.after) {
      Cmd(m.after);
      if (std::string(m.after) == "ad reward") Cmd("ad close");
    }
    Mark();
    Cmd("frames 600");  // every load in flight has come back
    EXPECT_EQ(State()["ad"]["banner"], "none") << "hidden and destroyed";
    EXPECT_TRUE(State()["ad"]["showing"].is_null());
    // The rest of the visit: an interstitial due, a rewarded ad asked for, the banner asked
    // for; none is requested or shown, and the flows end as with no ad.
    bool closed = false;
    const int sub = AdManager::OnAdClosed.Subscribe([&closed] { closed = true; });
    ads()->ShowFullBanner(0, false);
    Frames(3);
    EXPECT_TRUE(closed) << "the interstitial flow ends as when no ad is ready";
    AdManager::OnAdClosed.Unsubscribe(sub);
    EXPECT_FALSE(ads()->ShowRewardAd([](const sdk::Reward&) {}));
    ads()->ShowBannerAd();
    ads()->LoadBannerAd();
    Cmd("frames 300");
    EXPECT_TRUE(Requests().empty()) << Requests()[0];
    EXPECT_EQ(ads()->interstitialAd, nullptr);
    EXPECT_EQ(ads()->_rewardedAd, nullptr);

    // Accepting again: the three loads, as on first consent; then ads show.
    Mark();
    Cmd("platform ads.latency 0");
    Choose("not_required");
    Cmd("frames 60");
    const std::vector<std::string> again = Requests();
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0], "interstitial.load");
    EXPECT_EQ(again[1], "banner.load");
    EXPECT_EQ(again[2], "rewarded.load");
    ads()->ShowBannerAd();
    Frames(1);
    EXPECT_EQ(State()["ad"]["banner"], "shown");
    EXPECT_TRUE(ads()->ShowRewardAd([](const sdk::Reward&) {}));
  }
}

}  // namespace
