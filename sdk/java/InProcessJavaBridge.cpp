/*
 * Plays the part of a Java runtime inside the process, with classes made of C++ callbacks and kept
 * in a map by name. DefineClass fills the map; FindClass and NewObject look names up in it, and
 * the callbacks then do the work. The constructor defines the player class, whose static field
 * holds the activity object. Lookups that find nothing return null or false instead of throwing.
 */
#include "sdk/java/InProcessJavaBridge.h"

#include <utility>

namespace sdk {

namespace {

// An object with a class name and no methods of its own (the activity).
class PlainObject : public JavaObject {
 public:
  explicit PlainObject(std::string className) : _className(std::move(className)) {}
  const std::string& ClassName() const override { return _className; }
  bool Call(const std::string&, const JavaArgs&) override { return false; }

 private:
  std::string _className;
};

}  // namespace

class InProcessJavaBridge::DefinedClass : public JavaClass {
 public:
  DefinedClass(std::string name, ClassDefinition definition)
      : _name(std::move(name)), definition(std::move(definition)) {}
  const std::string& Name() const override { return _name; }
  std::shared_ptr<JavaObject> GetStaticObjectField(const std::string& field) override {
    auto it = definition.staticFields.find(field);
    return it == definition.staticFields.end() ? nullptr : it->second;
  }
  bool CallStatic(const std::string& method, const JavaArgs& args) override {
    auto it = definition.staticMethods.find(method);
    // False can mean an unknown method, an empty callback, or a callback that ran and returned
    // false.
    return it != definition.staticMethods.end() && it->second && it->second(args);
  }

 private:
  std::string _name;

 public:
  ClassDefinition definition;
};

InProcessJavaBridge::InProcessJavaBridge()
    : _activity(std::make_shared<PlainObject>("android.app.Activity")) {
  ClassDefinition player;
  player.staticFields[kCurrentActivityField] = _activity;
  DefineClass(kPlayerClass, std::move(player));
}

void InProcessJavaBridge::DefineClass(const std::string& name, ClassDefinition definition) {
  // Defining a name again replaces its class for later lookups; whoever still holds the earlier
  // shared pointer keeps the old definition.
  _classes[name] = std::make_shared<DefinedClass>(name, std::move(definition));
}

void InProcessJavaBridge::RemoveClass(const std::string& name) { _classes.erase(name); }

std::shared_ptr<JavaClass> InProcessJavaBridge::FindClass(const std::string& name) {
  auto it = _classes.find(name);
  return it == _classes.end() ? nullptr : it->second;
}

std::shared_ptr<JavaObject> InProcessJavaBridge::NewObject(const std::string& className,
                                                           const JavaArgs& args) {
  auto it = _classes.find(className);
  // A class defined without a construct callback can be found, but yields null here, just as an
  // unknown name does.
  if (it == _classes.end() || !it->second->definition.construct) return nullptr;
  return it->second->definition.construct(args);
}

}  // namespace sdk
