#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "tests/play/EndsFixture.h"

namespace {

using ::testing::Contains;
using ::testing::Not;
using Strings = std::vector<std::string>;

// A pair of colour 0 in column 9 over 12 blocks that make no pair.
board::Grid LastPair() {
  board::Grid g;
  for (int k = 0; k < 12; ++k) {
    const int x = k % 9, y = k / 9;
    g.Set(x, y, static_cast<int8_t>(1 + (x + y) % 2));
  }
  g.Set(9, 0, 0);
  g.Set(9, 1, 0);
  return g;
}

// The Classic retry offer after a failed stage, through the scripted dialog plug-in and ads.
class Retry : public EndsTest {
 protected:
  // The platform as `settings` (platform keys) make it, the ad service started with its ads
  // loaded, and a Classic game laid out.
  void Begin(const Strings& settings = {}) {
    for (const std::string& s : settings) Cmd("platform " + s);
    Frames(10);
    started = Events();
    Play(GameMode::Classic, "");
  }
  json started;  // the events of the start, before the game
  void Pop(int x, int y) {
    Tap(x, y);
    Tap(x, y);
  }
  // Ends the board now: the last pair goes; the stage fails unless `points` reach its target.
  void EndStage(int points = 0) {
    Main& m = *main();
    m.ReplaceBoard(LastPair());
    if (points) m.IncreaseScore(points);
    Pop(9, 0);
    RunUntil([&] { return m.flow().finished(); }, 300);
  }
  json Dialog() { return Cmd("state")["state"]["dialog"]; }
  // Runs until the native dialog shows (or the limit); returns the frames run.
  int RunToDialog(int limit = 1200) {
    return RunUntil([&] { return !Dialog().is_null(); }, limit);
  }
  // The failed stage's offer, accepted, its ad watched to the reward and the confirmation.
  void WatchToTheConfirmation() {
    RunToDialog();
    Cmd("dialog positive");
    Frames(1);
    ASSERT_EQ(Cmd("state")["state"]["ad"]["showing"], "rewarded");
    Cmd("ad reward");
    Cmd("ad close");
    Frames(1);
  }
};

TEST_F(Retry, AFailedStageOffersTheRetryOnceASecondAfterItsBannerWithTheExactTexts) {
  Begin();
  Main& m = *main();
  EndStage();
  RunUntil([&] { return m.IsRoutineRunning("ShowRetryPopUp"); }, 900);
  EXPECT_FALSE(m.flow().retryRemained()) << "used as soon as it is made";
  const uint64_t started = Frame();
  const int waited = RunToDialog();
  EXPECT_NEAR(waited / 60.0, 1.0, 0.04);
  const json d = Dialog();
  EXPECT_EQ(d["title"], "⭐ One More Chance!");
  EXPECT_EQ(d["message"], "Watch an ad and try again!");
  EXPECT_EQ(d["buttons"], (Strings{"▶️ Watch Ad & Retry", "🚪 Exit"}));
  const json events = Events();
  EXPECT_THAT(Logs(events), Contains("ShowRetryPopUp"));
  const auto shown = FramesOf(events, "dialog");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_GT(shown[0], started);
  EXPECT_FALSE(m.flow().gameOver());
  EXPECT_TRUE(m.flow().finished()) << "taps and the pause popup stay refused";
}

TEST_F(Retry, DecliningEndsTheRunWithTheFailedStagesScore) {
  Begin();
  Main& m = *main();
  m.IncreaseScore(300);
  EndStage();
  RunToDialog();
  Cmd("dialog negative");
  EXPECT_THAT(Logs(Events()), Contains("OnRetryDeclined:🚪 Exit"));
  RunToGameOver();
  EXPECT_EQ(Label(m.content().gameOverPop->Find("Score")->GetComponent<eng::Text>()), "320");
  EXPECT_TRUE(ads.fullBanners.size() == 1 && ads.fullBanners[0].second);
}

TEST_F(Retry, WhenNoRewardedAdCanShowTheYesButtonEndsTheRun) {
  for (const bool noNetwork : {true, false}) {
    SCOPED_TRACE(noNetwork);
    TearDown();
    SetUp();
    Begin(noNetwork ? Strings{} : Strings{"ads.rewarded load_error"});
    EndStage();
    RunToDialog();
    if (noNetwork) Cmd("platform network 0");  // dropped between the offer and the show
    Cmd("dialog positive");
    EXPECT_THAT(Logs(Events()), Contains("광고를 불러올 수 없습니다"));
    EXPECT_EQ(Cmd("state")["state"]["ad"]["showing"], nullptr);
    RunToGameOver();
  }
}

TEST_F(Retry, TheRewardLeadsToTheConfirmationAndTheSameStageFromItsStartingScore) {
  // Stage 1, with a score an earlier run left stored: the retry starts from 0 all the same.
  Cmd("prefs set protected classic_lastScore 777");
  Begin();
  Main& m = *main();
  m.IncreaseScore(400);
  EndStage();
  WatchToTheConfirmation();
  const json events = Events();
  EXPECT_THAT(Logs(events), Contains("광고 시청 완료! 리워드 지급 완료"));
  const json d = Dialog();
  EXPECT_EQ(d["title"], "Challenge Continues!");
  EXPECT_EQ(d["message"], "You’ve earned a second chance—get ready to try again!");
  EXPECT_EQ(d["buttons"], Strings{"Start Now"});
  Cmd("dialog positive");
  EXPECT_EQ(m.flow().score(), 0);
  EXPECT_EQ(Label(m.content().scoreText), "0");
  RunUntil([&] { return !m.onProcessing() && !m.flow().finished(); }, 900);
  EXPECT_EQ(m.flow().currentStage(), 1);
  EXPECT_EQ(m.flow().targetScore(), 1000);
  EXPECT_FALSE(m.flow().gameOver());
  EXPECT_EQ(board::CountBlocks(m.ToGrid()), 100) << "a fresh board of the same stage";
  EXPECT_TRUE(ads.fullBanners.empty()) << "the run goes on: no end-of-game interstitial";

  // The offer is spent for the visit: the next failure ends the run, even after a restart.
  EndStage();
  RunToGameOver();
  EXPECT_TRUE(Dialog().is_null());
  Cmd("press RestartGame");
  RunUntil([&] { return !m.onProcessing() && !m.flow().finished(); }, 900);
  EndStage();
  RunToGameOver();
  EXPECT_THAT(Logs(Events()), Not(Contains("ShowRetryPopUp")));
}

TEST_F(Retry, RetryingStageThreeRestoresTheScoreItBeganWith) {
  Begin();
  Main& m = *main();
  for (const int points : {1200, 2000}) {
    EndStage(points);
    const int next = m.flow().currentStage() + 1;
    RunUntil(
        [&] {
          return m.flow().currentStage() == next && !m.onProcessing() && !m.flow().finished();
        },
        1500);
  }
  ASSERT_EQ(m.flow().currentStage(), 3);
  const int began = m.flow().stageStartScore();
  EXPECT_EQ(began, 3240);
  m.IncreaseScore(500);
  EndStage();
  WatchToTheConfirmation();
  Cmd("dialog positive");
  EXPECT_EQ(m.flow().score(), began);
  RunUntil([&] { return !m.onProcessing() && !m.flow().finished(); }, 900);
  EXPECT_EQ(m.flow().currentStage(), 3);
  EXPECT_EQ(m.flow().targetScore(), 5000);
  EXPECT_EQ(Label(m.content().modeNumberText), "5000");
}

// The failed stage's score showed as BEST; the retried stage starts lower and the run ends
// lower still: the label never goes down, and the store keeps the run's final score.
TEST_F(Retry, TheBestLabelNeverGoesDownAfterARetriedStage) {
  Cmd("prefs set protected bestScore_classic 100");
  Begin();
  Main& m = *main();
  m.IncreaseScore(400);
  EndStage();
  RunUntil([&] { return !m.flow().PointsToCome(); }, 300);
  const int shown = m.flow().score();
  ASSERT_GT(shown, 100);
  EXPECT_EQ(Label(m.content().bestText), std::to_string(shown));
  WatchToTheConfirmation();
  Cmd("dialog positive");
  RunUntil([&] { return !m.onProcessing() && !m.flow().finished(); }, 900);
  m.IncreaseScore(300);
  int lowest = shown;
  for (int f = 0; f < 120; ++f) {
    Frames(1);
    lowest = std::min(lowest, std::stoi(Label(m.content().bestText)));
  }
  EXPECT_EQ(lowest, shown);
  EndStage();
  RunToGameOver();
  EXPECT_EQ(Label(m.content().bestText), std::to_string(shown));
  EXPECT_EQ(eng::Prefs::secure().GetInt("bestScore_classic"), m.flow().score());
}

TEST_F(Retry, AnAdEndingWithoutItsRewardEndsTheRunInsteadOfStrandingIt) {
  for (const char* end : {"ad close", "ad fail"}) {
    SCOPED_TRACE(end);
    TearDown();
    SetUp();
    Begin();
    EndStage();
    RunToDialog();
    Cmd("dialog positive");
    Frames(2);
    Cmd(end);
    Frames(1);
    RunToGameOver();
    EXPECT_TRUE(Dialog().is_null()) << "no confirmation without the reward";
  }
}

TEST_F(Retry, ARewardArrivingAfterThePlaySceneIsGoneChangesNothing) {
  Begin();
  EndStage();
  RunToDialog();
  Cmd("dialog positive");
  Frames(2);
  Cmd("load 0");  // the play scene goes while the ad shows
  Frames(2);
  Cmd("ad reward");
  Cmd("ad close");
  Frames(3);
  EXPECT_EQ(main(), nullptr);
  EXPECT_TRUE(Dialog().is_null()) << "no confirmation for a scene that is gone";
  EXPECT_THAT(Logs(Events()), Contains("광고 시청 완료! 리워드 지급 완료"));
}

TEST_F(Retry, WithoutTheDialogPlugInTheOfferCountsAsDeclinedAndTheGameGoesOn) {
  Begin({"dialogs missing"});
  EXPECT_THAT(Logs(started), Contains("Plugin instance is null!!"));
  EndStage();
  RunToGameOver();
  const json events = Events();
  EXPECT_TRUE(FramesOf(events, "dialog").empty());
  EXPECT_THAT(Logs(events), Contains("OnRetryDeclined:dismissed"));
}

}  // namespace
