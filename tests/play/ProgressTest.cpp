#include <gmock/gmock.h>

#include <filesystem>

#include "engine/core/Time.h"
#include "tests/play/EndsFixture.h"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;

class Progress : public EndsTest {
 protected:
  void SetUp() override {
    EndsTest::SetUp();
    dir = fs::temp_directory_path() /
          ("bp-progress-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    Relaunch();
  }
  void TearDown() override {
    EndsTest::TearDown();
    fs::remove_all(dir);
  }
  // A new process on the same data folder.
  void Relaunch() {
    driver.reset();
    content::GameOptions o;
    o.dataDir = dir;
    driver = std::make_unique<driver::Driver>(o);
  }
  void Pop(int x, int y) {
    Tap(x, y);
    Tap(x, y);
  }
  bool Stored(const std::string& key) const { return eng::Prefs::secure().HasKey(key); }

  fs::path dir;
};

// The saved run is the board as it will stand once the pop under way has settled, with every
// point of that pop: a run sent away mid-pop comes back as if the pop had finished.
TEST_F(Progress, AClassicRunSentAwayMidPopContinuesOnTheSameBoard) {
  const char* rows = "0/01/012/0123/01234/012340/0123401/01234012/012340123/0123401234";
  // The same pop, played out, gives the board and score to expect.
  Play(GameMode::Classic, rows);
  Main* m = main();
  Pop(0, 0);
  RunUntil([&] { return !m->IsRoutineRunning("PopThisBlock") && m->flow().pointsInFlight() == 0; },
           300);
  Frames(30);
  const std::string settled = BoardText();
  const int score = m->flow().score();
  ASSERT_GT(score, 0);

  Play(GameMode::Classic, rows);
  m = main();
  m->flow().SetScore(1500);  // past the target: the badge is up
  m->flow().SetStageCleared(true);
  m->flow().SetStageStartScore(0);
  Pop(0, 0);
  Frames(4);  // half-way through the removal
  ASSERT_TRUE(m->removing());
  Cmd("pause 1");
  const json away = Events();
  EXPECT_THAT(Logs(away), Contains("OnApplicationPause : True"));
  EXPECT_THAT(Logs(away), Contains("saveClassicData"));
  EXPECT_TRUE(Stored("ClassicGameData"));
  EXPECT_EQ(eng::Prefs::secure().GetInt("classic_lastStage"), 1);

  Relaunch();
  Cmd("continue 1");
  Load(GameMode::Classic);
  m = main();
  EXPECT_EQ(BoardText(), settled);
  EXPECT_EQ(m->flow().score(), 1500 + score);
  EXPECT_EQ(Label(m->content().scoreText), std::to_string(1500 + score));
  EXPECT_EQ(m->flow().currentStage(), 1);
  EXPECT_EQ(m->flow().targetScore(), 1000);
  EXPECT_TRUE(m->flow().stageCleared());
  EXPECT_TRUE(m->content().stageClearGo->activeSelf());
  // The saved run stays until the run in play is saved over it: a crash now loses nothing.
  EXPECT_TRUE(Stored("ClassicGameData"));
  EXPECT_TRUE(Stored("classic_lastStage"));
  RunUntil([&] { return !m->onProcessing(); }, 60);
  EXPECT_FALSE(m->flow().finished());
  // And it plays on: a pop scores.
  Pop(1, 0);
  RunUntil([&] { return m->flow().pointsInFlight() == 0 && m->flow().pending() == 0; }, 300);
  EXPECT_GT(m->flow().score(), 1500 + score);
}

// The pop that takes the last blocks away is under way when the app goes: the run comes back
// at that board's end (the bonus of a cleared board, the next stage), not as a new board of
// the same stage.
TEST_F(Progress, ARunSentAwayOnThePopThatEmptiesItsBoardResumesAtItsEnd) {
  Play(GameMode::Classic, "11");
  Main* m = main();
  m->flow().SetScore(900);
  m->flow().SetStageStartScore(0);
  Pop(0, 0);
  Frames(2);
  ASSERT_TRUE(m->removing());
  Cmd("pause 1");
  Relaunch();
  Cmd("continue 1");
  Load(GameMode::Classic);
  m = main();
  EXPECT_EQ(BoardText(), board::Grid().ToString());
  EXPECT_EQ(m->flow().score(), 920);
  EXPECT_EQ(m->flow().stageStartScore(), 0);
  Events();
  RunUntil([&] { return m->flow().currentStage() == 2 && !m->flow().finished(); }, 900);
  EXPECT_EQ(m->flow().score(), 920 + 2000) << "the cleared board's bonus";
  EXPECT_EQ(m->flow().stageStartScore(), 2920);
}

// Going away during a board's bonus count (after an earlier save of that board in play): the
// run comes back at that board's end, with every pop made since the earlier save.
TEST_F(Progress, ARunSentAwayDuringItsBonusCountComesBackAtThatBoardsEnd) {
  Play(GameMode::Classic, "1102");
  Main* m = main();
  m->flow().SetScore(900);
  m->flow().SetStageStartScore(0);
  Cmd("pause 1");  // an earlier save: the pair still on the board
  Cmd("pause 0");
  Pop(0, 0);
  RunUntil([&] { return m->flow().finished(); }, 120);
  Frames(70);  // the count has begun taking the leftovers away
  ASSERT_TRUE(m->IsRoutineRunning("calculateBonusScore"));
  Cmd("pause 1");
  Relaunch();
  Cmd("continue 1");
  Load(GameMode::Classic);
  m = main();
  EXPECT_EQ(BoardText(), board::Grid::Parse("02")->ToString());
  EXPECT_EQ(m->flow().score(), 920);
  RunUntil([&] { return m->flow().currentStage() == 2 && !m->flow().finished(); }, 900);
  EXPECT_EQ(m->flow().score(), 920 + 1920) << "the bonus of two blocks left, paid once";
}

// The app goes to the background in the frame the play scene is loaded, before its controller
// has started: there is no run to save yet, and what the store holds stays.
TEST_F(Progress, GoingAwayBeforeThePlaySceneStartsKeepsTheStoredProgress) {
  Cmd("prefs set protected classic_lastStage 4");
  Cmd("prefs set protected classic_lastScore 12000");
  Main::SetGameMode(GameMode::Classic);
  Cmd("load 1");
  Cmd("pause 1");
  EXPECT_EQ(eng::Prefs::secure().GetInt("classic_lastStage"), 4);
  EXPECT_EQ(eng::Prefs::secure().GetInt("classic_lastScore"), 12000);
  EXPECT_FALSE(Stored("ClassicGameData"));
  Relaunch();
  EXPECT_EQ(eng::Prefs::secure().GetInt("classic_lastStage"), 4);
  EXPECT_FALSE(Stored("ClassicGameData"));
}

// Values out of range or contradicting each other: the run is refused with an error line and
// a new run starts; a damaged best score reads as none.
TEST_F(Progress, DamagedStoredValuesAreTreatedAsAbsent) {
  struct Case {
    const char* key;
    int value;
  };
  for (const Case& c :
       {Case{"ClassicGameData_stage", -1}, Case{"ClassicGameData_stage", 1000000000},
        Case{"ClassicGameData_column3", 7},  // a colour number 6
        Case{"ClassicGameData_score", -40}, Case{"ClassicGameData", 9}}) {
    SCOPED_TRACE(c.key);
    Play(GameMode::Classic, "12/21");
    main()->flow().SetScore(300);
    Cmd("pause 1");
    ASSERT_TRUE(Stored("ClassicGameData"));
    Cmd(std::string("prefs set protected ") + c.key + " " + std::to_string(c.value));
    Cmd("prefs set protected bestScore_classic -5");
    Relaunch();
    Cmd("continue 1");
    Load(GameMode::Classic);
    const json events = Events();
    bool refused = false, bestRefused = false;
    for (const json& e : events) {
      if (e["t"] != "log" || e["level"] != "error") continue;
      const std::string t = e["text"];
      refused |= t.find("saved Classic run is damaged") != std::string::npos;
      bestRefused |= t.find("bestScore_classic") != std::string::npos;
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(bestRefused);
    Main& m = *main();
    EXPECT_EQ(m.flow().currentStage(), 1);
    EXPECT_EQ(m.flow().score(), 0);
    EXPECT_EQ(m.flow().bestScore(), 0);
    EXPECT_EQ(Label(m.content().bestText), "0");
    EXPECT_TRUE(m.IsRoutineRunning("routineForLayAllBlocks")) << "a new run";
    EXPECT_FALSE(Stored("ClassicGameData"));
    Cmd("prefs delete protected bestScore_classic");
  }
}

// What is saved when: only a Classic board in play; a run saved before its board was laid out
// comes back as that stage's lay-out; a new run (or the run's end) removes the saved run.
TEST_F(Progress, OnlyAClassicBoardInPlayIsSaved) {
  Load(GameMode::Timed);
  Events();
  Cmd("pause 1");
  Cmd("pause 0");
  json events = Events();
  EXPECT_THAT(Logs(events), Contains("OnApplicationPause : True"));
  EXPECT_THAT(Logs(events), Contains("OnApplicationPause : False"));
  EXPECT_THAT(Logs(events), ::testing::Not(Contains("saveClassicData")));
  EXPECT_FALSE(Stored("ClassicGameData"));

  // Stage 3 during its intro: no board yet.
  Load(GameMode::Classic);
  Main* m = main();
  m->flow().SetStage(3);
  m->flow().SetTargetScore(Main::getTargetScore(3));
  m->flow().SetScore(5200);
  m->flow().SetStageStartScore(5200);
  Cmd("pause 1");
  ASSERT_TRUE(Stored("ClassicGameData"));
  Relaunch();
  Cmd("continue 1");
  Load(GameMode::Classic);
  m = main();
  EXPECT_EQ(m->flow().currentStage(), 3);
  EXPECT_EQ(m->flow().targetScore(), 5000);
  EXPECT_EQ(m->flow().stageStartScore(), 5200);
  EXPECT_TRUE(m->IsRoutineRunning("routineForLayAllBlocks"));
  RunUntil([&] { return !m->onProcessing(); }, 600);
  EXPECT_TRUE(m->flow().stageCleared()) << "5200 is past stage 3's target";

  // The run ends: its saved board goes.
  Cmd("pause 1");
  ASSERT_TRUE(Stored("ClassicGameData"));
  Cmd("pause 0");  // back, so that the game's time runs again
  m->flow().SetFinished(true);
  m->StartRoutine("ClassicGameFinished", m->ClassicGameFinished());
  RunUntil([&] { return m->gameOverPopRequested(); }, 200);
  EXPECT_FALSE(Stored("ClassicGameData"));
  Cmd("pause 1");
  EXPECT_FALSE(Stored("ClassicGameData")) << "a game that is over is not saved";

  // A new run without asking to continue removes an old saved run.
  Play(GameMode::Classic, "11");
  Cmd("pause 1");
  ASSERT_TRUE(Stored("ClassicGameData"));
  Relaunch();
  Load(GameMode::Classic);
  EXPECT_FALSE(Stored("ClassicGameData"));
}

// Going to the background and back changes nothing of the game: a whole Classic run played
// the same way, sent away every few frames (mid-pop, mid-count, mid-banner), ends the same.
TEST_F(Progress, GoingToTheBackgroundAtAnyMomentChangesNothing) {
  const auto play = [this](int every, int awayFrames = 0) {
    Cmd("seed 21");
    Load(GameMode::Classic);
    Main& m = *main();
    m.flow().SetRetryRemained(
        false);  // the failed stage ends the run (the offer has its own tests)
    std::vector<std::string> checkpoints;
    for (int f = 1; f <= 4200; ++f) {
      if (f % 20 == 0 && m.userInputEnabled() && !m.flow().finished() && !m.onProcessing()) {
        // The biggest group, as a player might pick it.
        const board::Grid g = m.ToGrid();
        int bx = -1, by = -1, best = 1;
        board::Group group;
        for (int x = 0; x < board::WIDTH; ++x) {
          for (int y = 0; y < board::HEIGHT; ++y) {
            const int n = board::FindGroup(g, x, y, group);
            if (n > best) best = n, bx = x, by = y;
          }
        }
        if (bx >= 0) {
          Tap(bx, by);
          Tap(bx, by);
        }
      }
      if (every && f % every == 0) {
        Cmd("pause 1");
        Frames(awayFrames);  // frames away carry no game time and run nothing of the game
        Cmd("pause 0");
      }
      Frames(1);
      if (f % 300 == 0) {
        checkpoints.push_back(
            BoardText() + std::to_string(m.flow().score()) + "/" +
            std::to_string(m.flow().currentStage()) + "/" + std::to_string(m.flow().finished()) +
            std::to_string(m.flow().gameOver()) + std::to_string(m.gameOverPopRequested()));
      }
    }
    return checkpoints;
  };
  const std::vector<std::string> calm = play(0);
  EXPECT_EQ(play(7), calm);
  EXPECT_EQ(play(61, 600), calm) << "ten seconds away at a time";
  EXPECT_NE(calm.back(), calm.front());
  EXPECT_NE(calm.back().find("/111"), std::string::npos) << "the run reached its game-over popup";
}

// The Timed clock, a pop on its way and a bonus count stand still while the app is away,
// however long, and go on from where they were.
TEST_F(Progress, NoGameTimePassesWhileTheAppIsAway) {
  Play(GameMode::Timed, "11");
  Main* m = main();
  RunUntil([&] { return m->flow().timedGameStarted(); }, 600);
  Frames(30);
  const int before = m->flow().remainTime();
  const double time = eng::Time::time();
  Cmd("pause 1");
  Cmd("seconds 10");
  EXPECT_EQ(m->flow().remainTime(), before);
  EXPECT_EQ(eng::Time::time(), time);
  Cmd("pause 0");
  Frames(1);
  EXPECT_EQ(m->flow().remainTime(), before) << "the first frame back takes one frame's step";
  Cmd("seconds 2");
  EXPECT_LT(m->flow().remainTime(), before);
}

TEST_F(Progress, ABestScoreSurvivesARelaunch) {
  Play(GameMode::OneStage, "11");
  Pop(0, 0);
  RunToGameOver();
  EXPECT_EQ(main()->flow().score(), 2020);  // the pair and a cleared board's bonus
  Relaunch();
  Load(GameMode::OneStage);
  EXPECT_EQ(main()->flow().bestScore(), 2020);
  EXPECT_EQ(Label(main()->content().bestText), "2020");
}

}  // namespace
