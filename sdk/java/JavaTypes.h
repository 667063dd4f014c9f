#pragma once

// The values that cross the engine's Java bridge: classes, objects, proxies and the
// arguments of calls.

#include <cstddef>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace sdk {

class JavaObject;
class JavaProxy;

// One argument of a bridge call: a Java string, object or interface proxy; nullptr is Java's
// null.
using JavaArg = std::variant<std::nullptr_t, std::string, std::shared_ptr<JavaObject>,
                             std::shared_ptr<JavaProxy>>;
using JavaArgs = std::vector<JavaArg>;

// A Java object reached through the bridge.
class JavaObject {
 public:
  virtual ~JavaObject() = default;
  virtual const std::string& ClassName() const = 0;
  // Calls a method that returns nothing. False when the object has no such method taking
  // these arguments.
  virtual bool Call(const std::string& method, const JavaArgs& args) = 0;
};

// A Java class reached through the bridge.
class JavaClass {
 public:
  virtual ~JavaClass() = default;
  virtual const std::string& Name() const = 0;
  // The object held by a static field; none when there is no such field or it holds null.
  virtual std::shared_ptr<JavaObject> GetStaticObjectField(const std::string& field) = 0;
  // Calls a static method that returns nothing. False when there is no such method.
  virtual bool CallStatic(const std::string& method, const JavaArgs& args) = 0;
};

// A native object that the Java side sees as an implementation of the Java interface it
// names: Java's calls of the interface's methods arrive in Invoke, on the thread Java makes
// them on.
class JavaProxy : public std::enable_shared_from_this<JavaProxy> {
 public:
  explicit JavaProxy(std::string javaInterface) : _javaInterface(std::move(javaInterface)) {}
  virtual ~JavaProxy() = default;
  const std::string& javaInterface() const { return _javaInterface; }
  virtual void Invoke(const std::string& method, const JavaArgs& args) = 0;

 private:
  std::string _javaInterface;
};

// The argument as a string, or null when it is none.
inline const std::string* AsString(const JavaArg& arg) { return std::get_if<std::string>(&arg); }

}  // namespace sdk
