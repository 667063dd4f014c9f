/*
 * Checks the table of game modes: each row must be reachable by enum value and by option text, and
 * banner templates must expand with the given stage and number.
 */
#include "play/GameModes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Every mode's row is found by its value and by its option name, and what must differ
// between the modes does.
TEST(GameModes, EachModeHasOneRowWithItsOwnNamesKeysAndLeaderboard) {
  std::set<std::string> options, keys, boards;
  for (const GameModeInfo& m : kGameModes) {
    // Comparing addresses proves the lookup returns the table's own row, not an equal copy.
    EXPECT_EQ(&ModeInfo(m.mode), &m);
    EXPECT_EQ(ModeFromOption(m.option), m.mode);
    options.emplace(m.option);
    keys.emplace(m.bestScoreKey);
    boards.emplace(m.leaderboardId);
  }
  // Sets drop duplicates, so a key shared by two modes would leave 3 here.
  EXPECT_EQ(options.size(), 4u);
  EXPECT_EQ(keys.size(), 4u);
  EXPECT_EQ(boards.size(), 4u);
  EXPECT_EQ(std::string(ModeInfo(GameMode::Move).leaderboardId), BP_LEADERBOARD_MOVES_ID);
  // Matching is exact: case and a trailing space both count.
  for (const char* bad : {"", "Classic", "arcade", "classic "}) {
    EXPECT_FALSE(ModeFromOption(bad).has_value()) << bad;
  }
  // A value outside the enum falls back to the first row.
  EXPECT_EQ(&ModeInfo(static_cast<GameMode>(99)), &kGameModes[0]);
  EXPECT_EQ(ModeOptionList(false), "classic|timed|move|onestage");
  EXPECT_EQ(ModeOptionList(true), "classic, timed, move or onestage");
}

TEST(GameModes, BannerLinesFillInTheStageAndTheNumber) {
  EXPECT_EQ(BannerLineText("Stage : {stage}", 3, 5000), "Stage : 3");
  EXPECT_EQ(BannerLineText("{number}", 3, 5000), "5000");
  EXPECT_EQ(BannerLineText("{number} Moves Left", 1, 40), "40 Moves Left");
  EXPECT_EQ(BannerLineText("Get Ready", 1, 40), "Get Ready");
  EXPECT_EQ(BannerLineText("", 1, 40), "");
}

}  // namespace
