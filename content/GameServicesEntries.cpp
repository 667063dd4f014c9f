#include "content/GameServicesEntries.h"

#include "BuildConfig.h"
#include "play/GameModes.h"
#include "sdk/games/LocalGameServices.h"

namespace content {

void RegisterGameServicesEntries(sdk::LocalGameServices& services) {
  for (const GameModeInfo& mode : kGameModes) {
    services.RegisterLeaderboard(mode.leaderboardId, std::string(mode.leaderboardTitle));
  }

  // Score achievements count a One Stage game or the points of one Classic stage.
  services.RegisterAchievement(BP_ACHIEVEMENT_MEGASHOT_ID, "Mega Shot",
                               "Pop a group of 20 or more blocks\nin a single tap.");
  services.RegisterAchievement(BP_ACHIEVEMENT_SEMIPRO_ID, "Semi-Pro",
                               "Score 2,000 points in a One Stage game\nor in one Classic stage.");
  services.RegisterAchievement(BP_ACHIEVEMENT_PRO_ID, "Pro",
                               "Score 3,500 points in a One Stage game\nor in one Classic stage.");
  services.RegisterAchievement(BP_ACHIEVEMENT_MASTER_ID, "Master",
                               "Score 5,000 points in a One Stage game\nor in one Classic stage.");
  services.RegisterAchievement(BP_ACHIEVEMENT_CLEANUP_ID, "Clean Sweep",
                               "Clear a board so that\nnot a single block is left.");
}

}  // namespace content
