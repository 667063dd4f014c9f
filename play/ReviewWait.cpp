/*
 * Samples the controller each frame and turns the change from in play to ended into one release
 * call, counting destruction as an end.
 */
#include "play/ReviewWait.h"

#include "play/Main.h"
#include "services/AdManager.h"

void ReviewWait::Update() {
  const Main* m = main.get();
  Report(m && !m->flow().finished() && !m->flow().gameOver() && !m->leaving());
}

void ReviewWait::OnDestroy() { Report(false); }

void ReviewWait::Report(bool inPlay) {
  AdManager::boardInPlay = inPlay;
  const bool ended = _inPlay && !inPlay;
  _inPlay = inPlay;
  if (!ended) return;
  if (AdManager* ads = AdManager::instance.get()) ads->ReleaseWaitingReview();
}
