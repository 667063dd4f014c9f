#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "sdk/java/JavaTypes.h"

class AndroidPluginCallback;

// The bridge to the phone's native dialogs: one process-wide object that makes the dialog
// plug-in's object through the Java bridge, hands it the app's activity and forwards the
// prepare and show requests to it. Every caller prepares a dialog and shows it at once.
class AlertDialogManager : public eng::Behaviour {
 public:
  static constexpr const char* kObjectName = "AlertDialogManager";
  static constexpr const char* kPluginClass = "com.vosqueli.unityplugin.PluginClass";

  using Handler = std::function<void(const std::string& message)>;

  std::shared_ptr<sdk::JavaClass> unityClass;
  std::shared_ptr<sdk::JavaObject> unityActivity;
  std::shared_ptr<sdk::JavaObject> pluginInstance;
  // Set at start-up, the frame after the object is made.
  static inline eng::Handle<AlertDialogManager> instance;

  // Makes the object "AlertDialogManager", kept across scene changes, unless there is one.
  static void Initialize();

  void Start() override;
  void InitializePlugins(const std::string& pluginName);
  void CreateConfirmAlert(const std::string& title, const std::string& message,
                          const std::string& confirm, Handler onConfirm);
  void CreateYesNoAlert(const std::string& title, const std::string& message,
                        const std::string& yesButton, const std::string& noButton,
                        Handler onPositive, Handler onNegative);
  void ShowAlert();

  // A new game in the same process.
  static void Reset();

 private:
  // A dialog that cannot be shown (no plug-in, a call it refused) counts as dismissed: its
  // negative button, or a confirm dialog's only one, so that the game goes on.
  void Dismiss(const std::shared_ptr<AndroidPluginCallback>& callback, bool confirm,
               const std::string& why);

  std::shared_ptr<AndroidPluginCallback> _prepared;
  bool _preparedConfirm = false;
  bool _preparedRefused = false;
  static inline eng::Handle<AlertDialogManager> _made;  // made, not started yet
};
