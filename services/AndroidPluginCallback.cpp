/*
 * Turns the plug-in's call by method name into one call of the matching handler. Invoke checks the
 * name, reads the message and moves to the main thread if needed; Report then lets the first
 * answer through.
 */
#include "services/AndroidPluginCallback.h"

#include <memory>

#include "engine/core/Log.h"
#include "services/MainThreadDispatcher.h"

void AndroidPluginCallback::onPositive(const std::string& message) { Report(true, message); }

void AndroidPluginCallback::onNegative(const std::string& message) { Report(false, message); }

void AndroidPluginCallback::Report(bool positive, const std::string& message) {
  eng::Log::Info("Clicked from Unity - " + message);
  if (_answered) {
    eng::Log::Error("AndroidPluginCallback: the dialog was already answered; report ignored");
    return;
  }
  // Set before the handler runs, so a report made from inside it is already ignored. The flag
  // needs no lock because Invoke brings reports to the main thread and Dismiss queues its own.
  _answered = true;
  const auto& handler = positive ? OnPositiveEvent : OnNegativeEvent;
  if (handler) handler(message);
}

void AndroidPluginCallback::Invoke(const std::string& method, const sdk::JavaArgs& args) {
  const bool positive = method == "onPositive";
  if (!positive && method != "onNegative") {
    eng::Log::Error("AndroidPluginCallback: no method " + method);
    return;
  }
  std::string message;
  if (!args.empty()) {
    // A missing or non-string argument leaves the message empty; the button press still counts.
    if (const std::string* s = sdk::AsString(args[0])) message = *s;
  }
  if (!MainThreadDispatcher::IsMainThread()) {
    // Keeps the callback alive until the main thread has run it.
    auto self = std::static_pointer_cast<AndroidPluginCallback>(shared_from_this());
    MainThreadDispatcher::Enqueue([self, positive, message] { self->Report(positive, message); });
    return;
  }
  Report(positive, message);
}
