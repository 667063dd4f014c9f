#include "play/GameOverDetails.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Text.h"
#include "tests/play/PlayFixture.h"

namespace {

TEST(GameOverDetailsLine, StageInClassicNewBestWhenBeaten) {
  EXPECT_EQ(GameOverDetails::LineText(false, GameMode::Classic, 3), "STAGE 3");
  EXPECT_EQ(GameOverDetails::LineText(true, GameMode::Classic, 12), "STAGE 12 · NEW BEST");
  EXPECT_EQ(GameOverDetails::LineText(true, GameMode::Timed, 1), "NEW BEST");
  EXPECT_EQ(GameOverDetails::LineText(false, GameMode::Move, 1), "");
}

class GameOverDetailsTest : public PlayTest {
 protected:
  // The score and the line under it ("" when none is shown) once the popup is asked for.
  std::pair<std::string, std::string> EndAndRead() {
    RunUntil([] { return main()->gameOverPopRequested(); }, 60 * 60);
    eng::GameObject* pop = main()->content().gameOverPop.get();
    const std::string score = pop->Find("Score")->GetComponent<eng::Text>()->text;
    const eng::GameObject* line = pop->Find(GameOverDetails::kLineName);
    return {score, line && line->activeSelf() ? line->GetComponent<eng::Text>()->text : ""};
  }
};

TEST_F(GameOverDetailsTest, NewBestOnlyWhenTheGameBeatsTheBestItBeganWith) {
  // A first One Stage game: any score is a new best. The pair and a clear board: 2020.
  Play(GameMode::OneStage, "2/2");
  Tap(0, 0);
  Tap(0, 0);
  EXPECT_EQ(EndAndRead(), std::make_pair(std::string("2020"), std::string("NEW BEST")));

  // The same game again only equals the best.
  Cmd("press RestartGame");
  RunUntil([] { return !main()->onProcessing(); }, 600);
  Frames(60);
  Board("2/2");
  Tap(0, 0);
  Tap(0, 0);
  EXPECT_EQ(EndAndRead(), std::make_pair(std::string("2020"), std::string()));
}

TEST_F(GameOverDetailsTest, AClassicRunShowsTheStageItReached) {
  Cmd("prefs set protected bestScore_classic 100000");
  Cmd("platform dialogs missing");  // the retry offer counts as declined
  // The pair leaves eight blocks: 20 + 720 misses stage 1's target.
  Play(GameMode::Classic, "2/2/1/3/4/1/3/4/1/3");
  Tap(0, 9);
  Tap(0, 9);
  EXPECT_EQ(EndAndRead(), std::make_pair(std::string("740"), std::string("STAGE 1")));
}

}  // namespace
