#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/dialogs/DialogPresenter.h"
#include "sdk/platform/ScriptedState.h"

namespace sdk {

// Dialogs that wait for the script to press a button (`dialog positive|negative`).
class ScriptedDialogPresenter : public DialogPresenter {
 public:
  explicit ScriptedDialogPresenter(std::shared_ptr<ScriptedState> state)
      : _state(std::move(state)) {}
  void Present(const NativeDialog& dialog, Answered answered) override;

  // Presses a button of the topmost dialog: the positive one, or the negative one (which is a
  // dismissal, and so a confirm dialog's only button). The message defaults to the button's
  // text. False when no dialog is showing.
  bool Answer(bool positive, const std::optional<std::string>& message);

 private:
  std::shared_ptr<ScriptedState> _state;
};

}  // namespace sdk
