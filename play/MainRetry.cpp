/*
 * Offers another try at a failed stage in return for a rewarded ad. The answers arrive through
 * callbacks, and _retryStep keeps them in order: None, Offered, Watching, Rewarded, then None
 * again. A handler returns at once if the step is not the one it expects, so late or repeated
 * answers change nothing. A declined offer or an ad that cannot be shown ends the run through
 * EndRetryOffer.
 */
#include <string>

#include "engine/core/Log.h"
#include "engine/text/Translation.h"
#include "play/Main.h"
#include "services/AdManager.h"
#include "services/AlertDialogManager.h"
#include "services/MainThreadDispatcher.h"

eng::Routine Main::ShowRetryPopUp() {
  eng::Log::Info("ShowRetryPopUp");
  flow_.UseRetry();
  co_await eng::WaitSeconds{1.0f};
  AlertDialogManager* dialogs = AlertDialogManager::instance.get();
  if (!dialogs) {
    EndRetryOffer("ShowRetryPopUp: the dialog bridge has not started");
    co_return;
  }
  // Set before the alert is created, since both answers are ignored in any other step.
  _retryStep = RetryStep::Offered;
  const eng::Handle<Main> self(this);
  dialogs->CreateYesNoAlert(
      std::string(eng::Tr("⭐ One More Chance!")),
      std::string(eng::Tr("Watch an ad and try again!")),
      std::string(eng::Tr("▶️ Watch Ad & Retry")), std::string(eng::Tr("🚪 Exit")),
      [self](const std::string& message) {
        // The handle gives null once this Main is gone, so a late answer is dropped.
        if (Main* m = self.get()) m->OnRetryAccepted(message);
      },
      [self](const std::string& message) {
        if (Main* m = self.get()) m->OnRetryDeclined(message);
      });
  dialogs->ShowAlert();
}

void Main::OnRetryAccepted(const std::string& message) {
  eng::Log::Info("OnRetryAccepted:" + message);
  if (_retryStep != RetryStep::Offered) return;
  // Set before the ad is requested, so that its callbacks already find Watching.
  _retryStep = RetryStep::Watching;
  const eng::Handle<Main> self(this);
  AdManager* ads = AdManager::instance.get();
  const bool showing =
      ads && ads->ShowRewardAd([self](const sdk::Reward&) { OnRetryRewardEarned(self); },
                               // Closed without the reward, or failed once showing.
                               [self] {
                                 Main* m = self.get();
                                 // Once ShowRewardSuccess has moved the step to Rewarded, closing
                                 // the ad no longer ends the run.
                                 if (m && m->_retryStep == RetryStep::Watching) {
                                   m->EndRetryOffer("the rewarded ad ended without its reward");
                                 }
                               });
  if (!showing) {
    eng::Log::Info("광고를 불러올 수 없습니다");
    EndRetryOffer(nullptr);
  }
}

void Main::OnRetryRewardEarned(eng::Handle<Main> self) {
  eng::Log::Info("광고 시청 완료! 리워드 지급 완료");
  // Main is looked up only when the queued task runs, not inside the ad's callback.
  MainThreadDispatcher::Enqueue([self] {
    if (Main* m = self.get()) m->ShowRewardSuccess();
  });
}

void Main::ShowRewardSuccess() {
  if (_retryStep != RetryStep::Watching) return;
  _retryStep = RetryStep::Rewarded;
  AlertDialogManager* dialogs = AlertDialogManager::instance.get();
  if (!dialogs) {
    // The reward is already earned, so the stage restarts without the confirmation.
    RestartCurrentStage("no dialog bridge");
    return;
  }
  const eng::Handle<Main> self(this);
  dialogs->CreateConfirmAlert(
      std::string(eng::Tr("Challenge Continues!")),
      std::string(eng::Tr("You’ve earned a second chance—get ready to try again!")),
      std::string(eng::Tr("Start Now")), [self](const std::string& message) {
        if (Main* m = self.get()) m->RestartCurrentStage(message);
      });
  dialogs->ShowAlert();
}

void Main::RestartCurrentStage(const std::string& message) {
  if (_retryStep != RetryStep::Rewarded) return;
  // Cleared first, so a second confirmation cannot restart the stage again.
  _retryStep = RetryStep::None;
  eng::Log::Info("RestartCurrentStage:" + message);
  // The score the failed stage began with. The stored "classic_lastScore" is the same on
  // later stages, but on stage 1 it may still hold an earlier run's score.
  flow_.RetryStage();
  SetLabel(scoreText, flow_.score());
  startNewStage();
}

void Main::OnRetryDeclined(const std::string& message) {
  eng::Log::Info("OnRetryDeclined:" + message);
  if (_retryStep != RetryStep::Offered) return;
  EndRetryOffer(nullptr);
}

// A null reason only skips the log line; the run ends either way.
void Main::EndRetryOffer(const char* why) {
  if (why) eng::Log::Info(std::string(why) + ": the run ends");
  _retryStep = RetryStep::None;
  StartRoutine("ClassicGameFinished", ClassicGameFinished());
}
