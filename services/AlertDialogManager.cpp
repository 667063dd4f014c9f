/*
 * Dialogs are prepared by a Create call, which makes a callback object and passes it to the
 * plug-in, and opened by ShowAlert. Failures while preparing are only remembered; ShowAlert turns
 * them into a queued "dismissed" answer, so a caller gets its reply through the same handlers
 * either way. Initialize makes the object, and Start, which runs later, publishes `instance` and
 * connects the plug-in.
 */
#include "services/AlertDialogManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "sdk/java/JavaBridge.h"
#include "services/AndroidPluginCallback.h"
#include "services/MainThreadDispatcher.h"

void AlertDialogManager::Initialize() {
  // `instance` is empty until Start has run; `_made` covers that gap, so a second call in between
  // does not create a second object.
  if (instance || _made) return;
  eng::World& world = eng::World::Get();
  eng::GameObject* obj = world.Create(kObjectName);
  world.DontDestroyOnLoad(obj);
  _made = obj->AddComponent<AlertDialogManager>();
}

void AlertDialogManager::Start() {
  // Published even if the plug-in then fails to load: callers can still prepare dialogs, which are
  // answered as dismissed.
  instance = this;
  InitializePlugins(kPluginClass);
}

void AlertDialogManager::InitializePlugins(const std::string& pluginName) {
  sdk::JavaBridge& bridge = sdk::JavaBridge::Get();
  unityClass = bridge.FindClass(sdk::JavaBridge::kPlayerClass);
  unityActivity = unityClass
                      ? unityClass->GetStaticObjectField(sdk::JavaBridge::kCurrentActivityField)
                      : nullptr;
  pluginInstance = bridge.NewObject(pluginName, {});
  if (!pluginInstance) {
    // `pluginInstance` stays null from here on, which is the state the Create calls and ShowAlert
    // test for.
    eng::Log::Error("Plugin instance is null!!");
    return;
  }
  std::shared_ptr<sdk::JavaClass> pluginClass = bridge.FindClass(pluginName);
  // A failure is only logged and `pluginInstance` is kept, so later dialogs are still tried.
  if (!pluginClass || !pluginClass->CallStatic("receiveUnityActivity", {unityActivity})) {
    eng::Log::Error("AlertDialogManager: " + pluginName + ".receiveUnityActivity failed");
  }
}

void AlertDialogManager::CreateConfirmAlert(const std::string& title, const std::string& message,
                                            const std::string& confirm, Handler onConfirm) {
  auto callback = std::make_shared<AndroidPluginCallback>();
  // A confirm dialog has a positive handler only, so `_preparedConfirm` must be true for Dismiss
  // to reach it.
  callback->OnPositiveEvent = std::move(onConfirm);
  _prepared = callback;
  _preparedConfirm = true;
  // The null test comes first, so a missing plug-in counts as a refusal without being called.
  _preparedRefused =
      !pluginInstance ||
      !pluginInstance->Call("CreateConfirmAlert",
                            {title, message, confirm, std::shared_ptr<sdk::JavaProxy>(callback)});
}

void AlertDialogManager::CreateYesNoAlert(const std::string& title, const std::string& message,
                                          const std::string& yesButton, const std::string& noButton,
                                          Handler onPositive, Handler onNegative) {
  auto callback = std::make_shared<AndroidPluginCallback>();
  callback->OnPositiveEvent = std::move(onPositive);
  callback->OnNegativeEvent = std::move(onNegative);
  // One prepared dialog is held at a time; preparing another before ShowAlert replaces it.
  _prepared = callback;
  _preparedConfirm = false;
  _preparedRefused =
      !pluginInstance ||
      !pluginInstance->Call("CreateYesNoAlert", {title, message, yesButton, noButton,
                                                 std::shared_ptr<sdk::JavaProxy>(callback)});
}

void AlertDialogManager::ShowAlert() {
  // Moved out of the member, so another ShowAlert without a new Create call has no callback to
  // dismiss.
  std::shared_ptr<AndroidPluginCallback> callback = std::move(_prepared);
  _prepared = nullptr;
  if (!pluginInstance) {
    if (callback) Dismiss(callback, _preparedConfirm, "Plugin instance is null!!");
    return;
  }
  // Stops before the plug-in's ShowAlert, since it did not accept this dialog.
  if (callback && _preparedRefused) {
    Dismiss(callback, _preparedConfirm, "the plug-in refused the dialog");
    return;
  }
  if (!pluginInstance->Call("ShowAlert", {})) {
    eng::Log::Error("AlertDialogManager: the plug-in has no ShowAlert()");
    if (callback) Dismiss(callback, _preparedConfirm, "the plug-in refused to show the dialog");
  }
}

void AlertDialogManager::Dismiss(const std::shared_ptr<AndroidPluginCallback>& callback,
                                 bool confirm, const std::string& why) {
  eng::Log::Error("AlertDialogManager: the dialog cannot be shown (" + why +
                  "); it counts as dismissed");
  // Answered from the queue, not inside the caller's own step.
  MainThreadDispatcher::Enqueue([callback, confirm] {
    // The handler differs by kind: a refused review question gets "dismissed" through onNegative,
    // while a confirm dialog, which has no negative handler, gets it through onPositive.
    if (confirm) {
      callback->onPositive("dismissed");
    } else {
      callback->onNegative("dismissed");
    }
  });
}

// Both handles must be cleared, or the next Initialize would return early. The object itself is
// not destroyed here.
void AlertDialogManager::Reset() {
  instance = nullptr;
  _made = nullptr;
}
