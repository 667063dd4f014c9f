#include "content/GameServicesEntries.h"

#include "BuildConfig.h"
#include "engine/text/Translation.h"
#include "sdk/games/LocalGameServices.h"

namespace content {

void RegisterGameServicesEntries(sdk::LocalGameServices& services) {
  services.RegisterLeaderboard(BP_LEADERBOARD_CLASSIC_ID, TR_NOOP("Classic"));
  services.RegisterLeaderboard(BP_LEADERBOARD_TIMED_ID, TR_NOOP("Timed"));
  services.RegisterLeaderboard(BP_LEADERBOARD_MOVES_ID, TR_NOOP("Moves"));
  services.RegisterLeaderboard(BP_LEADERBOARD_1STAGE_ID, TR_NOOP("One Stage"));

  // Score achievements count a One Stage game or the points of one Classic stage.
  services.RegisterAchievement(BP_ACHIEVEMENT_MEGASHOT_ID, TR_NOOP("Mega Shot"),
                               TR_NOOP("Pop a group of 20 or more blocks\nin a single tap."));
  services.RegisterAchievement(
      BP_ACHIEVEMENT_SEMIPRO_ID, TR_NOOP("Semi-Pro"),
      TR_NOOP("Score 2,000 points in a One Stage game\nor in one Classic stage."));
  services.RegisterAchievement(
      BP_ACHIEVEMENT_PRO_ID, TR_NOOP("Pro"),
      TR_NOOP("Score 3,500 points in a One Stage game\nor in one Classic stage."));
  services.RegisterAchievement(
      BP_ACHIEVEMENT_MASTER_ID, TR_NOOP("Master"),
      TR_NOOP("Score 5,000 points in a One Stage game\nor in one Classic stage."));
  services.RegisterAchievement(BP_ACHIEVEMENT_CLEANUP_ID, TR_NOOP("Clean Sweep"),
                               TR_NOOP("Clear a board so that\nnot a single block is left."));
}

}  // namespace content
