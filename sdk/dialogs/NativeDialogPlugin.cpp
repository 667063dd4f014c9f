/*
 * Serves Java-style calls by method name. Define registers the class with its constructor and the
 * static receiveUnityActivity, which share one ClassState holding the presenter and the activity.
 * On an instance, a Create call checks its arguments and stores a prepared dialog; ShowAlert then
 * passes it to the presenter and routes the answer to the Java callback. Unknown names and wrong
 * arguments return false.
 */
#include "sdk/dialogs/NativeDialogPlugin.h"

#include <utility>

#include "engine/core/Log.h"

namespace sdk {

namespace {

// Gives null for an argument of another type, a null proxy and a proxy of another interface alike,
// so Prepare needs one check.
std::shared_ptr<JavaProxy> AsCallback(const JavaArg& arg) {
  const auto* proxy = std::get_if<std::shared_ptr<JavaProxy>>(&arg);
  if (!proxy || !*proxy || (*proxy)->javaInterface() != NativeDialogPlugin::kCallbackInterface) {
    return nullptr;
  }
  return *proxy;
}

}  // namespace

void NativeDialogPlugin::Define(InProcessJavaBridge& bridge, DialogPresenter& presenter) {
  // Shared by both lambdas and each instance, so it lives as long as the last of them; the
  // presenter inside is a plain pointer and is not kept alive.
  auto state = std::make_shared<ClassState>();
  state->presenter = &presenter;
  InProcessJavaBridge::ClassDefinition def;
  def.construct = [state](const JavaArgs& args) -> std::shared_ptr<JavaObject> {
    if (!args.empty()) return nullptr;
    // The constructor is private, out of reach for make_shared, hence the plain new.
    return std::shared_ptr<JavaObject>(new NativeDialogPlugin(state));
  };
  def.staticMethods["receiveUnityActivity"] = [state](const JavaArgs& args) {
    if (args.size() != 1) return false;
    if (const auto* obj = std::get_if<std::shared_ptr<JavaObject>>(&args[0])) {
      state->activity = *obj;
    } else if (std::holds_alternative<std::nullptr_t>(args[0])) {
      // An explicit null is accepted and clears the activity.
      state->activity = nullptr;
    } else {
      return false;
    }
    return true;
  };
  bridge.DefineClass(kClassName, std::move(def));
}

const std::string& NativeDialogPlugin::ClassName() const {
  static const std::string name = kClassName;
  return name;
}

bool NativeDialogPlugin::Call(const std::string& method, const JavaArgs& args) {
  if (method == "CreateConfirmAlert") return Prepare(NativeDialog::Kind::Confirm, args);
  if (method == "CreateYesNoAlert") return Prepare(NativeDialog::Kind::YesNo, args);
  if (method == "ShowAlert" && args.empty()) {
    // Counts as handled even when nothing is prepared; that case is only logged.
    ShowAlert();
    return true;
  }
  return false;
}

bool NativeDialogPlugin::Prepare(NativeDialog::Kind kind, const JavaArgs& args) {
  // Title, message and one or two button texts; the callback follows them, so a yes/no call has
  // five arguments.
  const size_t texts = kind == NativeDialog::Kind::Confirm ? 3 : 4;
  if (args.size() != texts + 1) return false;
  NativeDialog dialog;
  dialog.kind = kind;
  std::vector<std::string> strings;
  for (size_t i = 0; i < texts; ++i) {
    const std::string* s = AsString(args[i]);
    if (!s) return false;
    strings.push_back(*s);
  }
  std::shared_ptr<JavaProxy> callback = AsCallback(args[texts]);
  if (!callback) return false;
  dialog.title = strings[0];
  dialog.message = strings[1];
  dialog.buttons.assign(strings.begin() + 2, strings.end());
  // Set only after the checks have passed: a refused call leaves an earlier prepared dialog in
  // place, a valid one replaces it.
  _prepared = Prepared{std::move(dialog), std::move(callback)};
  return true;
}

void NativeDialogPlugin::ShowAlert() {
  if (!_prepared) {
    eng::Log::Error("AlertPlugin: ShowAlert without a prepared dialog");
    return;
  }
  // In the window the dialog needs no activity; a phone's would, so its absence is logged.
  if (!_state->activity) eng::Log::Error("AlertPlugin: ShowAlert before receiveUnityActivity");
  // Taken out before Present, so a second ShowAlert cannot repeat the dialog and one prepared
  // during the call is not wiped.
  Prepared shown = std::move(*_prepared);
  _prepared.reset();
  std::shared_ptr<JavaProxy> callback = shown.callback;
  // Captures the callback and not `this`, so the answer can arrive after the plug-in object is
  // gone.
  _state->presenter->Present(shown.dialog, [callback](bool positive, const std::string& message) {
    callback->Invoke(positive ? "onPositive" : "onNegative", {message});
  });
}

}  // namespace sdk
