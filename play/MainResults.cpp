#include <string>

#include "engine/core/Log.h"
#include "play/Main.h"
#include "play/PlayServices.h"

void Main::CheckAchievement(int popBlocksCount, int score) {
  if (popBlocksCount >= 20) OpenAchievement(ACHIEVEMENT_MEGASHOT_ID);
  if (score >= 5000) {
    OpenAchievement(ACHIEVEMENT_MASTER_ID);
    OpenAchievement(ACHIEVEMENT_PRO_ID);
    OpenAchievement(ACHIEVEMENT_SEMIPRO_ID);
  } else if (score >= 3500) {
    OpenAchievement(ACHIEVEMENT_PRO_ID);
    OpenAchievement(ACHIEVEMENT_SEMIPRO_ID);
  } else if (score >= 2000) {
    OpenAchievement(ACHIEVEMENT_SEMIPRO_ID);
  }
}

void Main::OpenAchievement(const char* id) {
  eng::Log::Info(std::string("OpenAchievement:") + id);
  PlayServices& services = PlayServices::Get();
  if (services.IsSignedIn()) services.OpenAchievement(id);
}
