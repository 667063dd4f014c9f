#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sdk {

// A phone-style alert: a confirm dialog has one button, a yes/no dialog two (positive first).
struct NativeDialog {
  enum class Kind { Confirm, YesNo };
  Kind kind = Kind::Confirm;
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
};

// Puts native dialogs in front of the player.
class DialogPresenter {
 public:
  // `positive` false is the negative button. Called once per dialog, on the main thread.
  using Answered = std::function<void(bool positive, const std::string& message)>;

  virtual ~DialogPresenter() = default;
  virtual void Present(const NativeDialog& dialog, Answered answered) = 0;
};

}  // namespace sdk
