#pragma once

#include <functional>
#include <string>

#include "engine/scene/Behaviour.h"

// The iOS counterpart of the dialog bridge. Nothing here creates or calls it; on this
// platform every operation only logs that it is not supported.
class iOSAlertDialogManager : public eng::Behaviour {
 public:
  void CreateConfirmAlert(const std::string& title, const std::string& message,
                          const std::string& confirm,
                          const std::function<void(const std::string&)>& onConfirm);
  void CreateYesNoAlert(const std::string& title, const std::string& message,
                        const std::string& yesButton, const std::string& noButton,
                        const std::function<void(const std::string&)>& onPositive,
                        const std::function<void(const std::string&)>& onNegative);
  void ShareSimpleText(const std::string& message);
};
