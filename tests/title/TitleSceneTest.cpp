#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "tests/title/TitleFixture.h"
#include "title/SiblingGames.h"

namespace {

using json = nlohmann::json;

// Start-up: step one's process settings at once; the title music and the mode picker's
// Classic in the first frame; sign-in at 0.5 s; the late audio step at 1 s; no more-games
// offer on the first title screen of a process.
TEST_F(TitleTest, StartUpRunsInOrderWithItsDelays) {
  Launch();
  EXPECT_EQ(eng::Application::targetFrameRate(), 60);
  EXPECT_EQ(eng::Application::vSyncCount(), 0);
  EXPECT_FALSE(eng::Log::Enabled());
  EXPECT_FALSE(eng::Input::multiTouchEnabled);
  json s = State();
  EXPECT_EQ(s["scene"], 0);
  EXPECT_EQ(s["title"]["gameMode"], "Classic");
  EXPECT_EQ(s["title"]["initialSceneLoaded"], false);
  EXPECT_EQ(s["title"]["pending"], json({"doAutoLogin", "lateAudioSetting"}));
  EXPECT_EQ(s["games"]["activations"], 0);
  Frames(120);
  const json ev = Events();
  EXPECT_EQ(FrameOf(ev, "scene", "index", 0), 0u) << "loaded before the first frame";
  EXPECT_EQ(FrameOf(ev, "sound", "name", "casual title loop"), 1u);
  EXPECT_EQ(FrameOf(ev, "log", "text", "SetGameMode:Classic"), 1u);
  // Started in frame 1 (t = 1/60): due at 0.5 s and 1 s later, frames 31 and 61.
  EXPECT_EQ(FrameOf(ev, "log", "text", "doAutoLogin"), 31u);
  EXPECT_EQ(FrameOf(ev, "sound", "name", "bgm"), 61u);
  for (const json& e : Of(ev, "log")) EXPECT_FALSE(e["shown"].get<bool>()) << e["text"];
  s = State();
  EXPECT_EQ(s["games"]["activations"], 1);
  EXPECT_EQ(s["audio"]["buses"], json({{"Bgm", 2.0}, {"SFX", 4.0}}));
  EXPECT_EQ(s["audio"]["stored"]["buses"], json({{"Bgm", 2.0}, {"SFX", 4.0}}));
  EXPECT_TRUE(Of(ev, "popup").empty());
  EXPECT_EQ(s["title"]["moreGamesShown"], false);
  EXPECT_EQ(s["title"]["pending"], json::array());
}

// The more-games offer: drawn on returns to the title screen only, shown 2 s after the scene
// starts when the draw (0..99) is 30 or less, and never again in the process once scheduled.
TEST_F(TitleTest, MoreGamesOfferComesOnReturnsAtMostOncePerProcess) {
  int offered = 0, declined = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Launch();
    Cmd("load 1");
    Frames(2);
    Cmd("load 0");
    // The draw is the title's start-up's first; what it will be is known from the seed.
    eng::Random::Seed(seed);
    const bool expected = eng::Random::Range(0, 100) <= 30;
    eng::Random::Seed(seed);
    Frames(1);
    Events();
    json t = State()["title"];
    ASSERT_EQ(t["moreGamesShown"], expected) << seed;
    Frames(119);
    EXPECT_EQ(State()["popup"]["current"], nullptr) << seed;
    Frames(1);
    const json ev = Events();
    if (expected) {
      ++offered;
      EXPECT_EQ(State()["popup"]["current"], "moreGamePop") << seed;
      ASSERT_EQ(Of(ev, "popup").size(), 1u) << seed;
    } else {
      ++declined;
      EXPECT_TRUE(Of(ev, "popup").empty()) << seed;
    }
    // Another return: an offer once made is never made again; a declined one is drawn anew.
    Cmd("load 1");
    Frames(2);
    Cmd("load 0");
    Frames(1);
    if (expected) {
      EXPECT_EQ(State()["title"]["pending"], json({"doAutoLogin", "lateAudioSetting"})) << seed;
    }
  }
  EXPECT_GT(offered, 0);
  EXPECT_GT(declined, 0);
}

// The back key: the quit prompt with nothing up, closes whatever is up, and takes the
// settings popup (which lies above the others) away first.
TEST_F(TitleTest, BackKeyOpensTheQuitPromptAndClosesWhatIsUp) {
  Launch();
  Frames(2);
  Cmd("key back");
  Frames(1);
  EXPECT_EQ(State()["popup"]["current"], "gameQuitPop");
  Cmd("key back");
  Frames(30);
  EXPECT_EQ(State()["popup"]["current"], nullptr);

  Cmd("prefs set protected ClassicGameData 1");
  Cmd("press OnPlayButton");
  Frames(1);
  EXPECT_EQ(State()["popup"]["current"], "continuePop");
  Cmd("key back");
  Frames(30);
  EXPECT_EQ(State()["popup"]["current"], nullptr) << "closed, and no quit prompt instead";

  Cmd("key back");
  Frames(1);
  Cmd("press OnSettingsButton");
  Frames(1);
  ASSERT_FALSE(State()["settings"].is_null());
  Cmd("key back");
  Frames(30);
  json s = State();
  EXPECT_TRUE(s["settings"].is_null());
  EXPECT_EQ(s["popup"]["current"], "gameQuitPop") << "the quit prompt under it stays";
}

struct ContinueCase {
  const char* name;
  bool saved;
  const char* answer;  // handler pressed after Play, or none
  bool continueMode;
  bool keysKept;
};

// Play in Classic with a saved run offers to continue; the answer decides continueMode and
// what the store holds when the play scene loads, 0.8 s after "gamestart".
TEST_F(TitleTest, ContinuePromptAnswersAndTheStoreBeforeThePlaySceneLoads) {
  const ContinueCase cases[] = {
      {"no saved run", false, nullptr, false, false},
      {"yes", true, "OnYesOfContinueStage", true, true},
      {"no", true, "OnNoOfContinueStage", false, false},
  };
  for (const ContinueCase& c : cases) {
    SCOPED_TRACE(c.name);
    Launch(true);
    Cmd("continue 1");
    if (c.saved) {
      Cmd("prefs set protected ClassicGameData 1");
      Cmd("prefs set protected classic_lastStage 4");
      Cmd("prefs set protected classic_lastScore 3000");
    }
    Frames(70);
    Events();
    Cmd("press OnPlayButton");
    if (c.answer) {
      Frames(1);
      json s = State();
      EXPECT_EQ(s["popup"]["current"], "continuePop");
      EXPECT_EQ(s["labels"]["Stage Lb"]["text"], "4");
      Frames(20);
      EXPECT_TRUE(Of(Events(), "sound").empty()) << "the prompt waits for the answer";
      Cmd(std::string("press ") + c.answer);
    }
    const uint64_t pressed = eng::Time::frameCount();
    const double at = Time();
    ASSERT_EQ(FrameOf(Events(), "sound", "name", "gamestart"), pressed);
    // Up to the frame before the load.
    while (Time() + 1.0 / 60 < at + 0.8 - 1e-6) Frames(1);
    json s = State();
    EXPECT_EQ(s["scene"], 0);
    EXPECT_EQ(s["continueMode"], c.continueMode);
    const json& stored = s["prefs"]["protected"];
    for (const char* key : {"ClassicGameData", "classic_lastStage", "classic_lastScore"}) {
      EXPECT_EQ(stored.contains(key), c.keysKept) << key;
    }
    if (c.saved && !c.keysKept) {
      // Declined for good: not in the file either, should the game die here.
      eng::ProtectedPrefs file;
      file.Open(std::filesystem::path(dir) / "secure.json",
                std::filesystem::path(dir) / "secure.key");
      EXPECT_FALSE(file.HasKey("ClassicGameData"));
      EXPECT_FALSE(file.HasKey("classic_lastStage"));
    }
    Frames(1);
    s = State();
    EXPECT_EQ(s["scene"], 1);
    EXPECT_EQ(s["gameMode"], "Classic");
  }
}

// Another mode never asks and leaves continueMode as it was.
TEST_F(TitleTest, OtherModesStartAtOnceAndLeaveContinueModeAlone) {
  Launch();
  Cmd("continue 1");
  Cmd("prefs set protected ClassicGameData 1");
  Cmd("press OnModeButtonClicked 1");
  Cmd("press OnPlayButton");
  Frames(49);
  json s = State();
  EXPECT_EQ(s["popup"]["current"], nullptr);
  EXPECT_EQ(s["scene"], 1);
  EXPECT_EQ(s["gameMode"], "Timed");
  EXPECT_EQ(s["continueMode"], true);
}

// Every handler of the title, pressed twice in a row in every state the player can reach:
// replies stay clear, one Play leads to one fade and one load, and nothing is left hanging.
TEST_F(TitleTest, EveryHandlerTwiceInEveryStateLoadsThePlaySceneAtMostOnce) {
  const std::vector<std::string> handlers = {"OnPlayButton",          "OnYesOfContinueStage",
                                             "OnNoOfContinueStage",   "OnModeButtonClicked 2",
                                             "OnAchievementButton",   "OnRankingButton",
                                             "OnInfoButton",          "OnSoundToggle 1",
                                             "OnSoundToggle 0",       "OnSettingsButton",
                                             "OnBGMToggle",           "OnSFXToggle",
                                             "OnCloseButton",         "OnPrivacyChoicesButton",
                                             "OnQuitButton",          "OnQuitCancelButton",
                                             "OnHiddenButton",        "OnMoreGameButton1",
                                             "OnMoreGameButton4_ios", "OnMoreGameButton6",
                                             "OnQuitConfirmButton"};
  struct Setup {
    const char* name;
    std::vector<std::string> lines;
    const char* popup;  // what the setup leaves up
  };
  const Setup setups[] = {
      {"first frame, before sign-in", {}, nullptr},
      {"signed out", {"platform games signed_out", "frames 40"}, nullptr},
      {"quit prompt up", {"frames 70", "key back", "frames 1"}, "gameQuitPop"},
      {"continue prompt up",
       {"prefs set protected ClassicGameData 1", "press OnPlayButton"},
       "continuePop"},
      // Seed 3 draws the offer on this return.
      {"more games up", {"load 1", "frames 1", "load 0", "seed 3", "frames 130"}, "moreGamePop"},
      {"settings up", {"press OnSettingsButton", "frames 5"}, nullptr},
      {"during the fade",
       {"press OnModeButtonClicked 3", "press OnPlayButton", "frames 10"},
       nullptr},
  };
  for (const Setup& setup : setups) {
    for (const std::string& h : handlers) {
      SCOPED_TRACE(std::string(setup.name) + ": " + h);
      Launch();
      for (const std::string& line : setup.lines) Cmd(line);
      const json up = State()["popup"]["current"];
      EXPECT_EQ(up, setup.popup ? json(setup.popup) : json(nullptr));
      for (int i = 0; i < 2; ++i) {
        const json r = Reply("press " + h);
        if (r["ok"] != true) {
          EXPECT_FALSE(r["error"].get<std::string>().empty());
        }
      }
      Frames(120);
      const json ev = Events();
      // One "gamestart" at most, and then exactly one load of the play scene after it.
      std::optional<uint64_t> start;
      int starts = 0, playsAfter = 0;
      for (const json& e : ev) {
        if (e["t"] == "sound" && e["name"] == "gamestart") {
          ++starts;
          if (!start) start = e["frame"].get<uint64_t>();
        }
        if (start && e["t"] == "scene" && e["index"] == 1) ++playsAfter;
      }
      EXPECT_LE(starts, 1);
      EXPECT_EQ(playsAfter, starts);
      EXPECT_LE(Of(ev, "quit").size(), 1u);
    }
  }
}

// The quit prompt's confirm ends the game through the platform; cancel closes the prompt.
TEST_F(TitleTest, QuitConfirmQuitsAndCancelCloses) {
  Launch();
  Cmd("press OnQuitButton");
  Frames(20);
  Cmd("press OnQuitCancelButton");
  Frames(20);
  EXPECT_EQ(State()["popup"]["current"], nullptr);
  EXPECT_TRUE(Of(Events(), "quit").empty());
  EXPECT_FALSE(driver->backend().quitRequested);
  Cmd("key back");
  Frames(20);
  Cmd("press OnQuitConfirmButton");
  EXPECT_EQ(Of(Events(), "quit").size(), 1u);
  EXPECT_TRUE(driver->backend().quitRequested);
  EXPECT_TRUE(eng::Application::quitting());
}

// The services' screens open only for a signed-in player; neither button signs in.
TEST_F(TitleTest, AchievementsAndLeaderboardsNeedASignedInPlayer) {
  Launch();
  Cmd("platform games signed_out");
  Frames(40);
  Cmd("press OnAchievementButton");
  Cmd("press OnRankingButton");
  json g = State()["games"];
  EXPECT_EQ(g["achievementsShown"], 0);
  EXPECT_EQ(g["leaderboardsShown"], 0);
  EXPECT_EQ(g["activations"], 1) << "only the start-up's sign-in";
  Cmd("platform games signed_in");
  Cmd("press OnAchievementButton");
  Cmd("press OnRankingButton");
  g = State()["games"];
  EXPECT_EQ(g["achievementsShown"], 1);
  EXPECT_EQ(g["leaderboardsShown"], 1);
  const auto logs = Logs(Events());
  EXPECT_TRUE(Has(logs, "OnAchievementButton"));
  EXPECT_TRUE(Has(logs, "OnRankingButton"));
}

// The settings' privacy entry shows the ads' consent form again.
TEST_F(TitleTest, PrivacyChoicesShowTheConsentFormAgain) {
  Launch();
  Frames(70);
  Cmd("press OnSettingsButton");
  Frames(30);
  Events();
  Cmd("press OnPrivacyChoicesButton");
  Frames(3);
  const json ev = Events();
  bool form = false;
  for (const json& e : Of(ev, "ad")) form = form || e["call"] == "consent.form";
  EXPECT_TRUE(form);
  EXPECT_TRUE(Has(Logs(ev), "OnPrivacyChoicesButton"));
}

TEST(StoreLinks, BothFormsAreBuiltExactly) {
  EXPECT_EQ(AndroidStoreLink("com.example.game"), "market://details?id=com.example.game");
  EXPECT_EQ(IosStoreLink("apps.example.org", "123456789"),
            "itms-apps://apps.example.org/app/id123456789?ls=1&mt=8");
}

// The ten cross-promotion buttons open their game's page in the form of their platform;
// all but buttons 1 and 5 first log their own name.
TEST_F(TitleTest, CrossPromotionButtonsOpenTheirLinksAndLogTheirNames) {
  struct Link {
    const char* handler;
    int game;
    bool ios, logs;
  };
  const Link links[] = {
      {"OnMoreGameButton1", 1, false, false},   {"OnMoreGameButton2", 2, false, true},
      {"OnMoreGameButton3", 3, false, true},    {"OnMoreGameButton4", 4, false, true},
      {"OnMoreGameButton5", 5, false, false},   {"OnMoreGameButton6", 6, false, true},
      {"OnMoreGameButton1_ios", 1, true, true}, {"OnMoreGameButton4_ios", 4, true, true},
      {"OnMoreGameButton5_ios", 5, true, true}, {"OnMoreGameButton6_ios", 6, true, true},
  };
  Launch();
  title()->showMoreGamesPop();
  Frames(30);
  Events();
  for (const Link& l : links) {
    SCOPED_TRACE(l.handler);
    Cmd(std::string("press ") + l.handler);
    const json ev = Events();
    const SiblingGame& g = kSiblingGames[static_cast<size_t>(l.game - 1)];
    const std::string want = l.ios ? "itms-apps://" + std::string(BP_APP_STORE_HOST) + "/app/id" +
                                         g.appNumber + "?ls=1&mt=8"
                                   : "market://details?id=" + std::string(g.packageId);
    const auto urls = Of(ev, "url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0]["url"], want);
    EXPECT_EQ(driver->backend().lastUrl, want);
    EXPECT_EQ(Has(Logs(ev), l.handler), l.logs);
  }
}

}  // namespace
