#include "play/Main.h"

// Classic stage progression. The badge's entrance and the next stage hang off this check.
void Main::checkStageCleared() {
  if (score >= targetScore) stageCleared = true;
}
