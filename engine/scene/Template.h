#pragma once

#include <functional>
#include <string>

namespace eng {

class GameObject;

// An authored factory: builds the components and children of a new object. The world wakes
// the whole tree once it is built, as if it had been loaded.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace eng
