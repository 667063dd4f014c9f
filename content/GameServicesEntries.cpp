/*
 * Gives the local game services a leaderboard for each row of the mode table, then five
 * achievements with title and description. TR_NOOP only marks the achievement texts for
 * translation, so they are handed over in English.
 */
#include "content/GameServicesEntries.h"

#include "BuildConfig.h"
#include "engine/text/Translation.h"
#include "play/GameModes.h"
#include "sdk/games/LocalGameServices.h"

namespace content {

void RegisterGameServicesEntries(sdk::LocalGameServices& services) {
  for (const GameModeInfo& mode : kGameModes) {
    services.RegisterLeaderboard(mode.leaderboardId, std::string(mode.leaderboardTitle));
  }

  // Score achievements count a One Stage game or the points of one Classic stage.
  services.RegisterAchievement(BP_ACHIEVEMENT_MEGASHOT_ID, TR_NOOP("Mega Shot"),
                               TR_NOOP("Pop a group of 20 or more blocks\nin a single tap."));
  // The 2,000 here, like the 3,500 and 5,000 below, is wording only: no threshold is passed on, so
  // these texts must be kept in step with the code that awards them.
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
