#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "sdk/java/JavaBridge.h"

namespace sdk {

// The Java side of a platform that has no Java: classes defined natively and looked up by
// their Java names, so that the game's bridge calls go through unchanged. It defines the
// engine's player class with a current activity; plug-ins add their own classes.
class InProcessJavaBridge : public JavaBridge {
 public:
  struct ClassDefinition {
    // Makes an object for `args`; none when it cannot be made. Unset: no public constructor.
    std::function<std::shared_ptr<JavaObject>(const JavaArgs& args)> construct;
    std::map<std::string, std::shared_ptr<JavaObject>> staticFields;
    // Each returns false when it does not take these arguments.
    std::map<std::string, std::function<bool(const JavaArgs& args)>> staticMethods;
  };

  InProcessJavaBridge();

  void DefineClass(const std::string& name, ClassDefinition definition);
  void RemoveClass(const std::string& name);

  std::shared_ptr<JavaClass> FindClass(const std::string& name) override;
  std::shared_ptr<JavaObject> NewObject(const std::string& className,
                                        const JavaArgs& args) override;

  // The activity object the player class hands out.
  const std::shared_ptr<JavaObject>& activity() const { return _activity; }

 private:
  class DefinedClass;
  std::map<std::string, std::shared_ptr<DefinedClass>> _classes;
  std::shared_ptr<JavaObject> _activity;
};

}  // namespace sdk
