#include <gmock/gmock.h>

#include <functional>

#include "engine/app/SceneManager.h"
#include "engine/scene/World.h"
#include "tests/play/EndsFixture.h"

namespace {

// A pair of colour 0 in column 9 over 12 blocks that make no pair; with `bigGroup`, ten 4s
// (500 points) lie on them in columns 0-8.
board::Grid EndingBoard(bool bigGroup) {
  board::Grid g;
  for (int k = 0; k < 12; ++k) {
    const int x = k % 9, y = k / 9;
    g.Set(x, y, static_cast<int8_t>(1 + (x + y) % 2));
  }
  if (bigGroup) {
    for (int x = 0; x < 4; ++x) g.Set(x, 2, 4);
    for (int x = 3; x < 9; ++x) g.Set(x, 1, 4);
  }
  g.Set(9, 0, 0);
  g.Set(9, 1, 0);
  return g;
}

class RestartLeave : public EndsTest {
 protected:
  void Pop(int x, int y) {
    Tap(x, y);
    Tap(x, y);
  }
  // Pops the board's last pair.
  void EndBoard() {
    main()->ReplaceBoard(EndingBoard(false));
    Pop(9, 0);
  }
  struct Moment {
    const char* name;
    std::function<void(RestartLeave&, Main&)> reach;
  };
  // Moments of a Classic game at which the player can restart or leave (from the pause
  // popup, or the game-over popup).
  static std::vector<Moment> Moments() {
    const auto until = [](RestartLeave& t, std::function<bool()> f) { t.RunUntil(f, 1200); };
    return {
        {"lay-out", [](RestartLeave& t, Main&) { t.Frames(100); }},
        {"pop",
         [](RestartLeave& t, Main&) {
           t.Pop(0, 2);
           t.Frames(7);
         }},
        {"numbers in flight",
         [](RestartLeave& t, Main&) {
           t.Pop(0, 2);
           t.Frames(30);
         }},
        {"stage clear",
         [](RestartLeave& t, Main& m) {
           m.IncreaseScore(1200);
           t.Frames(20);
         }},
        {"bonus count",
         [until](RestartLeave& t, Main& m) {
           t.EndBoard();
           until(t, [&] { return m.IsRoutineRunning("calculateBonusScore"); });
           t.Frames(90);
         }},
        {"clear banner",
         [until](RestartLeave& t, Main& m) {
           m.IncreaseScore(1200);
           t.EndBoard();
           until(t, [&] { return m.content().resultImageGo->position().y < 1000; });
         }},
        {"next stage",
         [until](RestartLeave& t, Main& m) {
           m.IncreaseScore(1200);
           t.EndBoard();
           until(t, [&] { return m.IsRoutineRunning("routineNextStage"); });
         }},
        {"failed banner",
         [until](RestartLeave& t, Main& m) {
           t.EndBoard();
           until(t, [&] { return m.content().resultImageGo->position().y < 1000; });
         }},
        {"closing steps",
         [until](RestartLeave& t, Main& m) {
           m.flow().SetRetryRemained(false);  // the visit's retry offer is used: the run ends
           t.EndBoard();
           until(t, [&] { return m.IsRoutineRunning("ClassicGameFinished"); });
           m.flow().AddPointsInFlight(5);  // a number that would still arrive
         }},
        {"game over",
         [](RestartLeave& t, Main& m) {
           m.flow().SetRetryRemained(false);
           t.EndBoard();
           t.RunToGameOver();
         }},
    };
  }
  void Reach(const Moment& moment) {
    Load(GameMode::Classic);
    if (std::string(moment.name) != "lay-out") {
      RunUntil([&] { return !main()->onProcessing(); }, 600);
      Frames(60);
      main()->ReplaceBoard(EndingBoard(true));
    }
    moment.reach(*this, *main());
    Events();
    ads.fullBanners.clear();
  }
  // Nothing of the game that went reaches what follows: no sound of a pop, bonus, banner or
  // stage clear, no popup, leaderboard or interstitial, no points.
  void ExpectNothingOfTheOldGame(const json& events) {
    for (const char* s : {"Bubble pop", "fanfare win", "casual lose", "Clear audio", "stageclear_1",
                          "Bubble hit ground"}) {
      EXPECT_TRUE(FramesOf(events, "sound", s).empty()) << s;
    }
    EXPECT_TRUE(FramesOf(events, "leaderboard").empty());
    EXPECT_TRUE(FramesOf(events, "achievement").empty());
    EXPECT_TRUE(ads.fullBanners.empty());
  }
  static int ScoreNumbers() {
    int n = 0;
    const eng::GameObject* canvas = eng::World::Get().Find("Canvas");
    for (const eng::GameObject* c : canvas ? canvas->children() : std::vector<eng::GameObject*>{}) {
      n += c->alive() && (c->name == "ScoreFx" || c->name == "ScoreBigFx");
    }
    return n;
  }
};

TEST_F(RestartLeave, ARestartAtAnyMomentStartsACleanGame) {
  for (const Moment& moment : Moments()) {
    SCOPED_TRACE(moment.name);
    Reach(moment);
    Main& m = *main();
    const eng::Vec3 home = m.resultHome();
    // From the pause popup's button while the board is in play, else from the game-over
    // popup's, or (once the board has ended, when neither is up) the handler itself.
    Cmd("press OnPauseButton");
    Frames(20);
    Events();
    ads.fullBanners.clear();
    if (PopupUp()) {
      Cmd("press RestartGame");
    } else {
      m.RestartGame();
    }
    Frames(1);
    EXPECT_EQ(ScoreNumbers(), 0);
    bool clean = true;
    for (int f = 0; f < 240 && clean; ++f) {
      clean = m.flow().score() == 0 && m.flow().pending() == 0 && m.flow().pointsInFlight() == 0 &&
              !m.flow().finished() && !m.flow().gameOver() &&
              !m.content().bonusScoreGo->activeSelf() &&
              m.content().resultImageGo->position().y == home.y && m.flow().currentStage() == 1 &&
              m.flow().targetScore() == 1000;
      Frames(1);
    }
    EXPECT_TRUE(clean) << "frame " << Frame();
    const json events = Events();
    ExpectNothingOfTheOldGame(events);
    EXPECT_TRUE(FramesOf(events, "popup", "gameOverPop").empty() ||
                std::string(moment.name) == "game over");
    EXPECT_FALSE(m.content().stageClearGo->activeSelf());
    EXPECT_FALSE(PopupUp());
    RunUntil([&] { return !m.onProcessing(); }, 600);
    EXPECT_EQ(board::CountBlocks(m.ToGrid()), 100);
    EXPECT_EQ(Label(m.content().scoreText), "0");
    EXPECT_EQ(Label(m.content().modeNumberText), "1000");
    EXPECT_FALSE(m.flow().finished());
  }
}

TEST_F(RestartLeave, LeavingAtAnyMomentFadesToTheTitleSceneAndTakesNothingAlong) {
  for (const Moment& moment : Moments()) {
    SCOPED_TRACE(moment.name);
    Reach(moment);
    Main& m = *main();
    const int hides = ads.bannerHides;
    Cmd("press OnPauseButton");
    Frames(20);
    Events();
    ads.fullBanners.clear();
    if (PopupUp()) {
      Cmd("press GotoMainMenu");
    } else {
      m.GotoMainMenu();
    }
    m.GotoMainMenu();  // a second press changes nothing
    const uint64_t pressed = Frame();
    EXPECT_EQ(ScoreNumbers(), 0);
    uint64_t fadeAt = 0;
    RunUntil(
        [&] {
          const json s = Cmd("state")["state"];
          if (!fadeAt && s["fade"].is_object() && s["fade"]["dir"] == 1) fadeAt = Frame();
          return eng::SceneManager::activeScene() == 0;
        },
        200);
    const json events = Events();
    ExpectNothingOfTheOldGame(events);
    EXPECT_TRUE(FramesOf(events, "popup", "gameOverPop").empty() ||
                std::string(moment.name) == "game over");
    EXPECT_NEAR(static_cast<double>(fadeAt - pressed) / 60, 0.5, 0.04);
    const auto loaded = FramesOf(events, "scene");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_NEAR(static_cast<double>(loaded[0] - pressed) / 60, 1.3, 0.05);
    EXPECT_EQ(ads.bannerHides, hides + 1) << "the banner goes with the play scene";
    EXPECT_EQ(Main::Current(), nullptr);
  }
}

// A game cut short counts for the best score with every point it has earned; after the
// game-over popup nothing more is recorded.
TEST_F(RestartLeave, ARestartRecordsTheGameCutShortOnce) {
  Play(GameMode::OneStage, "");
  Main& m = *main();
  m.ReplaceBoard(EndingBoard(true));
  Pop(0, 2);
  Frames(10);
  const int earned = m.flow().score() + m.flow().pending() + m.flow().pointsInFlight();
  EXPECT_EQ(earned, 500);
  m.RestartGame();
  EXPECT_EQ(eng::Prefs::secure().GetInt("bestScore_1stage"), 500);
  EXPECT_THAT(Logs(Events()), ::testing::Contains("[New Score] : 0 -> 500"));

  RunUntil([&] { return !m.onProcessing(); }, 600);
  EndBoard();
  RunToGameOver();
  EXPECT_EQ(m.flow().score(), 20);
  Events();
  Cmd("press RestartGame");
  Frames(30);
  EXPECT_FALSE(PopupUp());
  EXPECT_TRUE(m.IsRoutineRunning("routineForLayAllBlocks"));
  EXPECT_EQ(eng::Prefs::secure().GetInt("bestScore_1stage"), 500);
  for (const std::string& l : Logs(Events())) EXPECT_EQ(l.find("[New Score]"), std::string::npos);
}

// The tick of a Timed game's last seconds stops when the game is restarted or left.
TEST_F(RestartLeave, TheTickStopsOnRestartAndOnLeaving) {
  for (const bool leave : {false, true}) {
    Play(GameMode::Timed, "");
    Main& m = *main();
    m.flow().SetRemainTime(6);
    RunUntil([&] { return m.tickSoundPlaying(); }, 200);
    Events();
    if (leave) {
      m.GotoMainMenu();
    } else {
      m.RestartGame();
    }
    Frames(1);
    int stops = 0;
    for (const json& e : Events())
      stops += e["t"] == "sound" && e["name"] == "tick_tock" && e.value("stop", false);
    EXPECT_EQ(stops, 1) << leave;
    EXPECT_FALSE(m.tickSoundPlaying());
    if (!leave) {
      RunUntil([&] { return m.flow().timedGameStarted(); }, 600);
      EXPECT_EQ(m.flow().remainTime(), 60);
    }
  }
}

// The pause popup does not stop game time: a Timed game can run out under it, and the
// presenter swaps it for the game-over popup. Whatever arrives during that swap, the game ends
// with its game-over popup up and its buttons working.
TEST_F(RestartLeave, TheGameOverPopupIsNeverLost) {
  struct Case {
    const char* what;
    std::function<void(Main&)> act;
  };
  const std::vector<Case> cases = {
      {"back key", [this](Main&) { Cmd("key back"); }},
      // Once the pause popup has shrunk away its button is gone: the press then misses.
      {"resume", [this](Main&) { driver->Handle("press closeCurrentPopup"); }},
      {"hidden button", [this](Main&) { driver->Handle("press OnHiddenButton"); }},
      {"pause button", [](Main& m) { m.OnPauseButton(); }},
      {"second request", [](Main& m) { m.showGameScore(); }},
  };
  for (const Case& c : cases) {
    for (int delay = 0; delay <= 18; delay += 3) {
      SCOPED_TRACE(std::string(c.what) + " after " + std::to_string(delay));
      Play(GameMode::Timed, "");
      Main& m = *main();
      m.flow().SetRemainTime(1);
      m.flow().SetTimer(0);
      Cmd("press OnPauseButton");
      Frames(20);
      ASSERT_TRUE(PopupUp());
      RunUntil([&] { return m.gameOverPopRequested(); }, 600);
      Frames(delay);
      c.act(m);
      Frames(60);
      EXPECT_TRUE(GameOverShown());
      const json s = Cmd("state")["state"];
      ASSERT_TRUE(s["controls"].contains("RestartButton"));
      EXPECT_EQ(s["controls"]["RestartButton"]["handler"], "RestartGame");
    }
  }
  Main& m = *main();
  Cmd("press RestartGame");
  Frames(30);
  EXPECT_FALSE(PopupUp());
  EXPECT_FALSE(m.gameOverPopRequested());
  EXPECT_TRUE(m.IsRoutineRunning("routineForLayAllBlocks"));
}

}  // namespace
