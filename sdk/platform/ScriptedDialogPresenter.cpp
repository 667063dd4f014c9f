/*
 * Keeps the dialogs the game presents on a stack in the shared state until the script answers the
 * topmost one, whose callback then gets the button and its text. Both methods release the state's
 * lock before calling out, so an observer or callback can present another dialog without deadlock.
 */
#include "sdk/platform/ScriptedDialogPresenter.h"

#include <utility>

#include "sdk/dialogs/NativeDialogPlugin.h"

namespace sdk {

void ScriptedDialogPresenter::Present(const NativeDialog& dialog, Answered answered) {
  ScriptedState::DialogObserver observer;
  {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->dialogs.push_back({dialog, std::move(answered)});
    observer = _state->onDialog;
  }
  if (observer) observer(dialog);
}

bool ScriptedDialogPresenter::Answer(bool positive, const std::optional<std::string>& message) {
  ScriptedState::ShownDialog shown;
  {
    std::lock_guard<std::mutex> lock(_state->mutex);
    if (_state->dialogs.empty()) return false;
    shown = std::move(_state->dialogs.back());
    _state->dialogs.pop_back();
  }
  const bool confirm = shown.dialog.kind == NativeDialog::Kind::Confirm;
  // A confirm dialog has no negative button: dismissing it counts as its only button.
  const bool reportPositive = positive || confirm;
  std::string text;
  if (message) {
    text = *message;
  } else if (!positive && confirm) {
    text = NativeDialogPlugin::kDismissed;
  } else {
    // Button 0 is the positive one and button 1 the negative; a dialog with fewer buttons answers
    // with empty text.
    const size_t i = positive ? 0 : 1;
    text = i < shown.dialog.buttons.size() ? shown.dialog.buttons[i] : std::string();
  }
  if (shown.answered) shown.answered(reportPositive, text);
  return true;
}

}  // namespace sdk
