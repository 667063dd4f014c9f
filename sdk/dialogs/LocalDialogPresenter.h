#pragma once

#include "sdk/dialogs/DialogPresenter.h"

namespace sdk {

// Native dialogs drawn in the window: a phone-style alert card over a dimmed game. A tap on
// a button answers it; the back key or a tap outside the card dismisses it.
class LocalDialogPresenter : public DialogPresenter {
 public:
  void Present(const NativeDialog& dialog, Answered answered) override;
};

}  // namespace sdk
