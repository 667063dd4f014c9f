/*
 * Each operation writes a single error line to the log and returns. The parameters are unnamed
 * because nothing reads them, and none of the callbacks is ever called, so code that waits for the
 * player's answer before going on will get neither a confirmation nor a refusal here.
 */
#include "services/iOSAlertDialogManager.h"

#include "engine/core/Log.h"

void iOSAlertDialogManager::CreateConfirmAlert(const std::string&, const std::string&,
                                               const std::string&,
                                               const std::function<void(const std::string&)>&) {
  eng::Log::Error("iOSAlertDialogManager.CreateConfirmAlert is not supported on this platform");
}

void iOSAlertDialogManager::CreateYesNoAlert(const std::string&, const std::string&,
                                             const std::string&, const std::string&,
                                             const std::function<void(const std::string&)>&,
                                             const std::function<void(const std::string&)>&) {
  eng::Log::Error("iOSAlertDialogManager.CreateYesNoAlert is not supported on this platform");
}

void iOSAlertDialogManager::ShareSimpleText(const std::string&) {
  eng::Log::Error("iOSAlertDialogManager.ShareSimpleText is not supported on this platform");
}
