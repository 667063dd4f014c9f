#pragma once

#include <functional>
#include <string>

#include "engine/scene/Behaviour.h"

namespace eng {

// A clickable control bound to a handler by name; the driver's `press` uses the same name.
class Button : public Behaviour {
 public:
  std::string handler;
  std::string argument;  // passed to the handler, when it takes one
  std::function<void()> onClick;
  bool interactable = true;

  void Click() {
    if (interactable && onClick) onClick();
  }
};

// An on/off switch. A click flips it and reports the new value. Its look comes from the
// child "Background" image (the scene shows the state there).
class Toggle : public Behaviour {
 public:
  std::string handler;
  std::function<void(bool)> onValueChanged;
  bool interactable = true;

  bool isOn() const { return _isOn; }
  // Sets the value; reports it only when it changed and `notify` is true.
  void SetIsOn(bool on, bool notify = true) {
    if (on == _isOn) return;
    _isOn = on;
    if (notify && onValueChanged) onValueChanged(on);
  }
  void Click() {
    if (interactable) SetIsOn(!_isOn);
  }

 private:
  bool _isOn = true;
};

}  // namespace eng
