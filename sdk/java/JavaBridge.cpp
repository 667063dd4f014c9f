/*
 * Keeps one process-wide bridge pointer without owning it; Get falls back to a static bridge that
 * finds no classes, so callers get a usable reference before Install and after Install(nullptr).
 */
#include "sdk/java/JavaBridge.h"

namespace sdk {

namespace {

// No Java side on this platform.
class NoBridge : public JavaBridge {
 public:
  std::shared_ptr<JavaClass> FindClass(const std::string&) override { return nullptr; }
  std::shared_ptr<JavaObject> NewObject(const std::string&, const JavaArgs&) override {
    return nullptr;
  }
};

JavaBridge* gBridge = nullptr;

}  // namespace

JavaBridge& JavaBridge::Get() {
  static NoBridge none;
  return gBridge ? *gBridge : none;
}

void JavaBridge::Install(JavaBridge* bridge) { gBridge = bridge; }

}  // namespace sdk
