#include "play/ReviewWait.h"

#include "play/Main.h"
#include "services/AdManager.h"

void ReviewWait::Update() {
  const Main* m = Main::current.get();
  Report(m && !m->_finished && !m->_gameOver && !m->_leaving);
}

void ReviewWait::OnDestroy() { Report(false); }

void ReviewWait::Report(bool inPlay) {
  AdManager::boardInPlay = inPlay;
  const bool ended = _inPlay && !inPlay;
  _inPlay = inPlay;
  if (!ended) return;
  if (AdManager* ads = AdManager::instance.get()) ads->ReleaseWaitingReview();
}
