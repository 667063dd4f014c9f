#include "play/GameModes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Every mode's row is found by its value and by its option name, and what must differ
// between the modes does.
TEST(GameModes, EachModeHasOneRowWithItsOwnNamesKeysAndLeaderboard) {
  std::set<std::string> options, keys, boards, buttons, descriptions, titles;
  for (const GameModeInfo& m : kGameModes) {
    EXPECT_EQ(&ModeInfo(m.mode), &m);
    EXPECT_EQ(ModeFromOption(m.option), m.mode);
    options.emplace(m.option);
    keys.emplace(m.bestScoreKey);
    boards.emplace(m.leaderboardId);
    buttons.emplace(m.buttonName);
    descriptions.emplace(m.description);
    titles.emplace(m.leaderboardTitle);
  }
  for (const auto* column : {&options, &keys, &boards, &buttons, &descriptions, &titles}) {
    EXPECT_EQ(column->size(), kGameModes.size());
  }
  EXPECT_EQ(std::string(ModeInfo(GameMode::Move).leaderboardId), BP_LEADERBOARD_MOVES_ID);
  for (const char* bad : {"", "Classic", "arcade", "classic "}) {
    EXPECT_FALSE(ModeFromOption(bad).has_value()) << bad;
  }
  EXPECT_EQ(&ModeInfo(static_cast<GameMode>(99)), &kGameModes[0]);
  // The shipped modes first, in the table's order; the last one after "or".
  EXPECT_EQ(ModeOptionList(false).rfind("classic|timed|move|onestage", 0), 0u);
  const std::string prose = ModeOptionList(true);
  EXPECT_EQ(prose.rfind("classic, timed, move", 0), 0u) << prose;
  EXPECT_TRUE(prose.ends_with(" or " + std::string(kGameModes.back().option))) << prose;
}

TEST(GameModes, BannerLinesFillInTheStageAndTheNumber) {
  EXPECT_EQ(BannerLineText("Stage : {stage}", 3, 5000), "Stage : 3");
  EXPECT_EQ(BannerLineText("{number}", 3, 5000), "5000");
  EXPECT_EQ(BannerLineText("{number} Moves Left", 1, 40), "40 Moves Left");
  EXPECT_EQ(BannerLineText("Get Ready", 1, 40), "Get Ready");
  EXPECT_EQ(BannerLineText("", 1, 40), "");
}

}  // namespace
