#pragma once

#include <memory>
#include <string>

#include "sdk/java/JavaTypes.h"

namespace sdk {

// The engine's bridge to the Java side of the app. Main thread only.
class JavaBridge {
 public:
  // The engine's player class and its static field holding the app's current activity.
  static constexpr const char* kPlayerClass = "org.blockpop.engine.GamePlayer";
  static constexpr const char* kCurrentActivityField = "currentActivity";

  virtual ~JavaBridge() = default;
  // None when no class has that name.
  virtual std::shared_ptr<JavaClass> FindClass(const std::string& name) = 0;
  // Constructs an object of the named class; none when it cannot be made.
  virtual std::shared_ptr<JavaObject> NewObject(const std::string& className,
                                                const JavaArgs& args) = 0;

  // The installed bridge; until one is installed, one that has no classes. The caller keeps
  // ownership; null removes it.
  static JavaBridge& Get();
  static void Install(JavaBridge* bridge);
};

}  // namespace sdk
