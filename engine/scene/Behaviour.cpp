/*
 * Switches a behaviour on and off, calling OnEnable or OnDisable only when its effective state
 * changes, and refuses to start routines once it is dead.
 */
#include "engine/scene/Behaviour.h"

#include "engine/scene/GameObject.h"

namespace eng {

void Behaviour::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // Before Awake or under an inactive object only the flag changes; World::Wake reads it later.
  if (_dead || !_gameObject || !_gameObject->activeInHierarchy() || !_awoken) return;
  if (enabled && !_enabledCalled) {
    _enabledCalled = true;
    OnEnable();
  } else if (!enabled && _enabledCalled) {
    _enabledCalled = false;
    OnDisable();
  }
}

bool Behaviour::isActiveAndEnabled() const {
  return !_dead && _enabled && _gameObject && _gameObject->activeInHierarchy();
}

RoutineId Behaviour::StartRoutine(std::string name, Routine routine) {
  // A routine of a destroyed object would outlive it: refuse it.
  if (_dead) return 0;
  return _runner.Start(std::move(name), std::move(routine));
}

}  // namespace eng
