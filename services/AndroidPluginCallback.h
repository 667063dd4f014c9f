#pragma once

#include <functional>
#include <string>

#include "sdk/java/JavaTypes.h"

// The native dialog plug-in's callback, made for every dialog: the plug-in sees it as an
// implementation of its callback interface and reports the button pressed through it.
class AndroidPluginCallback : public sdk::JavaProxy {
 public:
  static constexpr const char* kInterface = "com.vosqueli.unityplugin.AlertCallback";

  std::function<void(const std::string&)> OnPositiveEvent;
  std::function<void(const std::string&)> OnNegativeEvent;

  AndroidPluginCallback() : sdk::JavaProxy(kInterface) {}

  void onPositive(const std::string& message);
  void onNegative(const std::string& message);

  // The plug-in's calls. One reaching us off the main thread is handed to it first: the
  // handlers drive scenes and stores.
  void Invoke(const std::string& method, const sdk::JavaArgs& args) override;

  bool answered() const { return _answered; }

 private:
  void Report(bool positive, const std::string& message);
  // A dialog is answered once; a second report (a faulty plug-in, a double tap) only logs.
  bool _answered = false;
};
