#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/dialogs/DialogPresenter.h"
#include "sdk/java/InProcessJavaBridge.h"

namespace sdk {

// The native dialog plug-in, seen from the game as the Java class it would be on a phone:
//   class PluginClass { PluginClass(); static void receiveUnityActivity(Activity);
//     void CreateConfirmAlert(String title, String message, String confirm, AlertCallback cb);
//     void CreateYesNoAlert(String title, String message, String yes, String no,
//                           AlertCallback cb);
//     void ShowAlert(); }
//   interface AlertCallback { void onPositive(String message); void onNegative(String message); }
// A dialog is prepared, then shown; the button pressed is reported once, on the main thread,
// with the button's text as the message. Dismissing the dialog (back key, a tap outside)
// counts as its negative button, or as the only button of a confirm dialog.
class NativeDialogPlugin : public JavaObject {
 public:
  static constexpr const char* kClassName = "com.vosqueli.unityplugin.PluginClass";
  static constexpr const char* kCallbackInterface = "com.vosqueli.unityplugin.AlertCallback";
  // The message a dismissal reports.
  static constexpr const char* kDismissed = "dismissed";

  // Defines the plug-in's class on `bridge`; its dialogs go to `presenter`, which must outlive
  // the bridge's use.
  static void Define(InProcessJavaBridge& bridge, DialogPresenter& presenter);

  const std::string& ClassName() const override;
  bool Call(const std::string& method, const JavaArgs& args) override;

 private:
  struct ClassState {
    DialogPresenter* presenter = nullptr;
    std::shared_ptr<JavaObject> activity;
  };
  struct Prepared {
    NativeDialog dialog;
    std::shared_ptr<JavaProxy> callback;
  };
  explicit NativeDialogPlugin(std::shared_ptr<ClassState> state) : _state(std::move(state)) {}
  bool Prepare(NativeDialog::Kind kind, const JavaArgs& args);
  void ShowAlert();

  std::shared_ptr<ClassState> _state;
  std::optional<Prepared> _prepared;
};

}  // namespace sdk
