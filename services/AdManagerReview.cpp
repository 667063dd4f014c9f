/*
 * Asks the player for a store review through a yes/no dialog and, on a yes, starts the store's own
 * review flow. A request made while a board is in play is only remembered, and
 * ReleaseWaitingReview turns it into a real one later. Both dialog answers come back through
 * handlers that may run long after the request returned.
 */
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/text/Translation.h"
#include "services/AdManager.h"
#include "services/AlertDialogManager.h"

void AdManager::ReleaseWaitingReview() {
  if (!_reviewWaiting) return;
  // Cleared before the request: if a board is still in play, RequestAppReview sets it again, and
  // clearing it afterwards would lose that wait.
  _reviewWaiting = false;
  RequestAppReview();
}

void AdManager::RequestAppReview() {
  if (boardInPlay) {
    // Counted as asked for: no second request is drawn meanwhile.
    isReviewRequestPopupShown = true;
    if (!_reviewWaiting) eng::Log::Info("RequestAppReview: waits for the end of the board in play");
    _reviewWaiting = true;
    return;
  }
  eng::Log::Info("RequestAppReview");
  isReviewRequestPopupShown = true;
  AlertDialogManager* dialogs = AlertDialogManager::instance.get();
  if (!dialogs) {
    eng::Log::Error("RequestAppReview: the dialog bridge has not started");
    return;
  }
  // The handlers reach the manager through this handle and do nothing when it yields null.
  const eng::Handle<AdManager> self(this);
  dialogs->CreateYesNoAlert(
      TR_NOOP("Leave a review"),
      TR_NOOP("Thank you for using our game. If leave a review, we would appreciate it."),
      TR_NOOP("Okay"), TR_NOOP("Later"),
      [self](const std::string& message) {
        if (AdManager* m = self.get()) m->OnRequestReviewPositive(message);
      },
      [self](const std::string& message) {
        if (AdManager* m = self.get()) m->OnRequestReviewNegative(message);
      });
  dialogs->ShowAlert();
}

void AdManager::OnRequestReviewPositive(const std::string& message) {
  eng::Log::Info("Okay button pressed:" + message);
  eng::PlainPrefs& store = eng::Prefs::plain();
  // Saved before the store's flow starts, so a yes counts even when that flow fails.
  store.SetInt(Pref_UserReviewCheck, 1);
  store.Save();
  _reviewManager = sdk::ReviewManager::Create();
  std::shared_ptr<sdk::ReviewManager> manager = _reviewManager;
  // The store's flow starts on the main thread, where the store's window would open.
  _reviewManager->RequestReviewFlow()->OnCompleted(
      [manager](const sdk::ReviewManager::RequestOperation& done) {
        if (done.Error() != sdk::kReviewNoError) return;
        const sdk::ReviewInfo info = done.GetResult();
        MainThreadDispatcher::Enqueue([manager, info] { manager->LaunchReviewFlow(info); });
      });
}

void AdManager::OnRequestReviewNegative(const std::string& message) {
  eng::Log::Info("Later button pressed:" + message);
}
