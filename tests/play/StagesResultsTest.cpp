#include <gmock/gmock.h>

#include "engine/ui/Image.h"
#include "tests/play/EndsFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A pair of colour 0 in column 9 over `left` blocks that make no pair.
board::Grid LastPair(int left) {
  board::Grid g;
  for (int k = 0; k < left; ++k) {
    const int x = k % 9, y = k / 9;
    g.Set(x, y, static_cast<int8_t>(1 + (x + y) % 2));
  }
  g.Set(9, 0, 0);
  g.Set(9, 1, 0);
  return g;
}

class Ends : public EndsTest {
 protected:
  void PlayOn(GameMode mode, const board::Grid& g) {
    Play(mode, "");
    main()->ReplaceBoard(g);
    Events();
  }
  void Pop(int x, int y) {
    Tap(x, y);
    Tap(x, y);
  }
  const eng::Sprite* BannerPicture() const {
    return main()->content().resultImageGo->GetComponent<eng::Image>()->sprite;
  }
  eng::Vec3 BannerAt() const { return main()->content().resultImageGo->position(); }
};

// The target is reached mid-board (the badge flies in at once, play goes on); at the board's
// end the clear banner shows, the badge goes, and stage 2 starts with the score carried and
// stored. A run already past stage 2's target starts it cleared.
TEST_F(Ends, AClassicStageLeadsToTheNextWithTheScoreCarriedOver) {
  for (const int points : {1200, 4000}) {
    SCOPED_TRACE(points);
    PlayOn(GameMode::Classic, LastPair(12));  // 12 left: no bonus
    Main& m = *main();
    m.IncreaseScore(points);
    RunUntil([&] { return m.flow().pending() == 0; }, 120);
    EXPECT_TRUE(m.flow().stageCleared());
    EXPECT_FALSE(m.flow().finished()) << "the board goes on";
    const json cleared = Events();
    EXPECT_EQ(FramesOf(cleared, "sound", "stageclear_1").size(), 1u);
    EXPECT_THAT(Logs(cleared), ::testing::Contains("routineForStageClear"));
    EXPECT_TRUE(m.content().stageClearGo->activeInHierarchy());
    Frames(70);
    EXPECT_NEAR(m.content().stageClearGo->position().x, -224, 0.01);
    EXPECT_NEAR(m.content().stageClearGo->position().y, 386, 0.01);
    EXPECT_NEAR(m.content().stageClearGo->localScale.x, 0.8, 1e-4);

    Pop(9, 0);
    RunUntil([&] { return m.IsRoutineRunning("calculateBonusScore"); }, 120);
    RunUntil([&] { return BannerPicture() == m.content().clearTextSprite && BannerAt().y < 1000; },
             600);
    EXPECT_EQ(FramesOf(Events(), "sound", "fanfare win").size(), 1u);
    RunUntil([&] { return m.flow().currentStage() == 2; }, 600);
    EXPECT_FALSE(m.content().stageClearGo->activeSelf()) << "the badge has shrunk away";
    EXPECT_EQ(m.adCalled(), 1);
    const int total = points + 20;
    const eng::ProtectedPrefs& store = eng::Prefs::secure();
    EXPECT_EQ(store.GetInt("classic_lastStage"), 2);
    EXPECT_EQ(store.GetInt("classic_lastScore"), total);
    // The saved run follows the run: stage 2, its board still to come.
    EXPECT_EQ(store.GetInt("ClassicGameData_stage"), 2);
    EXPECT_EQ(store.GetInt("ClassicGameData_score"), total);
    EXPECT_EQ(store.GetInt("ClassicGameData_column0"), 0);
    EXPECT_EQ(Label(m.content().modeNumberText), "3000");
    EXPECT_EQ(Label(m.content().stageText), "2");
    RunUntil([&] { return !m.onProcessing() && !m.flow().finished(); }, 900);
    EXPECT_EQ(m.flow().score(), total);
    EXPECT_EQ(m.flow().stageStartScore(), total);
    EXPECT_EQ(m.flow().targetScore(), 3000);
    EXPECT_EQ(m.flow().stageCleared(), total >= 3000);
    EXPECT_EQ(m.content().stageClearGo->activeSelf(), total >= 3000);
    EXPECT_EQ(board::CountBlocks(m.ToGrid()), 100);
  }
}

// Every mode ends in its routine: the banner where the mode has one, then the closing steps
// (record, popup, leaderboard, interstitial) in one frame, once the points have been counted.
TEST_F(Ends, EachModeEndsWithItsBannerAndTheClosingSteps) {
  struct Case {
    GameMode mode;
    const char* leaderboard;
    const char* picture;  // banner, or null
    double bannerAfter;   // seconds from the end's trigger to the banner's start
    double popupAfter;    // seconds from the trigger to the game-over popup
  };
  // The bonus count of 12 leftovers: 1 s, ten counted in 0.2 s each, 0.5 s and a frame for
  // each of the other two, 1 s, and 1 s before the hand-over.
  const double count = 1 + 10 * 0.2 + 0.5 + 2.0 / 60 + 1 + 1;
  // A banner's two moves and waits: 1.2 + 1, then 1.2 + 0.5.
  const double banner = 2.2 + 1.7;
  const Case cases[] = {
      {GameMode::Timed, Main::LEADERBOARD_TIMED_ID, "timeover", 0.0, banner},
      {GameMode::Move, Main::LEADERBOARD_MOVES_ID, "nomoremove", 1.0, 1.0 + banner},
      {GameMode::OneStage, Main::LEADERBOARD_1STAGE_ID, nullptr, 0, count + 1.0},
      {GameMode::Classic, Main::LEADERBOARD_CLASSIC_ID, "failed", count, count + banner + 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    PlayOn(c.mode, LastPair(12));
    Main& m = *main();
    // This visit's retry offer is used already: the failed stage ends the run at once.
    m.flow().SetRetryRemained(false);
    // The trigger: the clock reaching 0, the pop of the last move, the board's end.
    if (c.mode == GameMode::Timed) {
      Pop(9, 0);
      RunUntil([&] { return !m.IsRoutineRunning("PopThisBlock") && m.flow().pending() == 0; }, 200);
      Frames(40);
      m.flow().SetRemainTime(1);
      m.flow().SetTimer(0);
      RunUntil([&] { return m.flow().finished(); }, 200);
    } else {
      if (c.mode == GameMode::Move) m.flow().SetRemainMoves(1);
      Pop(9, 0);
      RunUntil([&] { return m.flow().finished(); }, 200);
    }
    const uint64_t trigger = Frame();
    const eng::Vec3 home = BannerAt();
    uint64_t bannerAt = 0;
    RunUntil(
        [&] {
          if (!bannerAt && BannerAt().y != home.y) bannerAt = Frame();
          return GameOverShown() || m.gameOverPopRequested();
        },
        900);
    const uint64_t popupAt = Frame();
    const json events = Events();
    if (c.picture) {
      ASSERT_NE(bannerAt, 0u);
      // The banner's tween first moves it in the frame after it starts.
      EXPECT_NEAR(static_cast<double>(bannerAt - 1 - trigger) / 60, c.bannerAfter, 0.05);
      EXPECT_EQ(BannerPicture(), c.mode == GameMode::Timed  ? m.content().timeoverTextSprite
                                 : c.mode == GameMode::Move ? m.content().nomoremoveTextSprite
                                                            : m.content().failedTextSprite);
      EXPECT_EQ(FramesOf(events, "sound", "casual lose").size(), 1u);
    } else {
      EXPECT_EQ(bannerAt, 0u);
    }
    EXPECT_NEAR(static_cast<double>(popupAt - trigger) / 60, c.popupAfter, 0.07);
    EXPECT_NEAR(BannerAt().y, home.y, 0.01) << "the banner is home";
    // One frame holds the closing steps, in their order.
    const auto newScore = FramesOf(events, "log", "[New Score] : 0 -> 20");
    const auto popup = FramesOf(events, "popup", "gameOverPop");
    const auto board = FramesOf(events, "leaderboard", c.leaderboard);
    ASSERT_EQ(newScore.size(), 1u);
    EXPECT_THAT(popup, ElementsAre(newScore[0]));
    EXPECT_THAT(board, ElementsAre(newScore[0]));
    EXPECT_THAT(ads.fullBannerFrames, ElementsAre(newScore[0]));
    EXPECT_EQ(ads.fullBanners[0], std::make_pair(2.0f, true));
    RunToGameOver();
    EXPECT_EQ(Label(m.content().gameOverPop->Find("Score")->GetComponent<eng::Text>()), "20");
    EXPECT_EQ(eng::Prefs::secure().GetInt(Main::BestScoreKey(c.mode)), 20);
    ads.fullBanners.clear();
    ads.fullBannerFrames.clear();
  }
}

// The closing steps look at the counter every 0.2 s until it (and every score number still on
// its way) has been counted; the popup then shows the final score.
TEST_F(Ends, TheGameOverPopupWaitsForEveryPoint) {
  PlayOn(GameMode::OneStage, LastPair(12));
  Main& m = *main();
  Pop(9, 0);
  RunUntil([&] { return m.IsRoutineRunning("OneStageGameFinished"); }, 600);
  const uint64_t start = Frame();
  m.flow().AddPointsInFlight(700);  // a number still flying
  Frames(50);
  EXPECT_FALSE(m.gameOverPopRequested());
  m.flow().AddPointsInFlight(-700);
  m.IncreaseScore(700);
  RunUntil([&] { return m.gameOverPopRequested(); }, 200);
  const uint64_t waited = Frame() - start;
  EXPECT_EQ(waited % 12, 0u) << waited << " frames: whole 0.2 s steps after the first second";
  EXPECT_EQ(Label(m.content().gameOverPop->Find("Score")->GetComponent<eng::Text>()), "720");
  EXPECT_EQ(m.flow().score(), 720);
}

TEST_F(Ends, RecordScoreStoresOnlyABetterScore) {
  struct Case {
    std::optional<int> stored;
    int score;
    std::optional<int> after;  // nullopt: key left absent
    const char* log;           // "" none
  };
  for (const Case& c : {
           Case{std::nullopt, 50, 50, "[New Score] : 0 -> 50"}, Case{50, 50, 50, ""},
           Case{100, 50, 100, ""}, Case{std::nullopt, 0, std::nullopt, ""},
           Case{-5, 30, 30, "[New Score] : 0 -> 30"},  // damaged: read as absent
       }) {
    Load(GameMode::Timed);
    if (c.stored) Cmd("prefs set protected bestScore_timed " + std::to_string(*c.stored));
    if (!c.stored) Cmd("prefs delete protected bestScore_timed");
    Events();
    main()->flow().SetScore(c.score);
    main()->recordScore();
    const eng::ProtectedPrefs& store = eng::Prefs::secure();
    EXPECT_EQ(store.HasKey("bestScore_timed"), c.after.has_value()) << c.score;
    if (c.after) {
      EXPECT_EQ(store.GetInt("bestScore_timed"), *c.after);
    }
    std::vector<std::string> news;
    for (const std::string& l : Logs(Events())) {
      if (l.rfind("[New Score]", 0) == 0) news.push_back(l);
    }
    if (*c.log) {
      EXPECT_THAT(news, ElementsAre(c.log));
    } else {
      EXPECT_THAT(news, IsEmpty());
    }
  }
}

TEST_F(Ends, AchievementsFollowTheirRulesAndNeedASignedInPlayer) {
  Load(GameMode::OneStage);
  Main& m = *main();
  struct Case {
    int blocks, score;
    std::vector<std::string> ids;
  };
  const std::string mega = Main::ACHIEVEMENT_MEGASHOT_ID, semi = Main::ACHIEVEMENT_SEMIPRO_ID,
                    pro = Main::ACHIEVEMENT_PRO_ID, master = Main::ACHIEVEMENT_MASTER_ID;
  for (const Case& c :
       {Case{20, 0, {mega}}, Case{19, 0, {}}, Case{0, 1999, {}}, Case{0, 2000, {semi}},
        Case{0, 3500, {pro, semi}}, Case{0, 5000, {master, pro, semi}},
        Case{25, 6000, {mega, master, pro, semi}}}) {
    m.CheckAchievement(c.blocks, c.score);
    Frames(1);
    std::vector<std::string> got;
    for (const json& e : Events()) {
      if (e["t"] != "achievement") continue;
      EXPECT_EQ(e["progress"], 100.0);
      got.push_back(e["id"]);
    }
    EXPECT_EQ(got, c.ids) << c.blocks << " " << c.score;
  }
  Cmd("platform games signed_out");
  m.CheckAchievement(20, 5000);
  m.flow().SetScore(900);
  m.submitGameScore();
  Frames(1);
  const json events = Events();
  EXPECT_TRUE(FramesOf(events, "achievement").empty());
  EXPECT_TRUE(FramesOf(events, "leaderboard").empty());
  EXPECT_EQ(FramesOf(events, "log", "OpenAchievement:" + mega).size(), 1u) << "still logged";
}

// Clearing stage 1 twice and stage 2 once in one visit, with a restart between: the third
// clear asks for the interstitial.
TEST_F(Ends, InterstitialPacingSurvivesRestarts) {
  Load(GameMode::Classic);
  Main& m = *main();
  m.showFullBannerFrequently();
  m.RestartGame();
  m.showFullBannerFrequently();
  EXPECT_TRUE(ads.fullBanners.empty());
  m.showFullBannerFrequently();
  EXPECT_THAT(ads.fullBanners, ElementsAre(std::make_pair(0.0f, false)));
  for (int i = 0; i < 3; ++i) m.showFullBannerFrequently();
  EXPECT_EQ(ads.fullBanners.size(), 2u);
  EXPECT_EQ(m.adCalled(), 6);
}

}  // namespace
