#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/routine/RoutineRunner.h"

namespace eng {

class Graphic;

class GameObject;

// A component of a scene object. Every hook has an empty default.
class Behaviour {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;
  virtual ~Behaviour() = default;

  GameObject* gameObject() const { return _gameObject; }
  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  // False from the moment its object is asked to be destroyed.
  bool alive() const { return !_dead; }
  // Drawn components answer themselves; the draw pass asks every component each frame.
  virtual Graphic* AsGraphic() { return nullptr; }

  // Hooks, in the order the engine calls them.
  virtual void Awake() {}      // on creation (first activation)
  virtual void OnEnable() {}   // after Awake, and on each re-activation
  virtual void Start() {}      // just before its first frame
  virtual void Update() {}     // once per frame while active
  virtual void OnGUI() {}      // every immediate-mode GUI pass
  virtual void OnDisable() {}  // deactivated, disabled, or before destroy
  virtual void OnDestroy() {}  // when the object goes
  virtual void OnApplicationPause(bool) {
  }                                   // the app went to (true) or came back from the background
  virtual void OnSceneLoaded(int) {}  // a scene with that build index was loaded

  // Routines: the first step runs inside the call. A name groups routines for StopRoutine.
  RoutineId StartRoutine(Routine routine) {
    return StartRoutine(std::string(), std::move(routine));
  }
  RoutineId StartRoutine(std::string name, Routine routine);
  void StopRoutine(std::string_view name) { _runner.Stop(name); }
  void StopRoutine(RoutineId id) { _runner.Stop(id); }
  void StopAllRoutines() { _runner.StopAll(); }
  bool IsRoutineRunning(std::string_view name) const { return _runner.IsRunning(name); }

  // A delayed call of one of the object's own operations, by name, after game-time seconds.
  template <class T>
  void Invoke(std::string name, float delay, void (T::*method)()) {
    if (_dead) return;
    T* self = static_cast<T*>(this);
    _runner.Invoke(std::move(name), delay, [self, method] { (self->*method)(); });
  }
  bool IsInvoking(std::string_view name) const { return _runner.IsInvoking(name); }
  void CancelInvoke(std::string_view name) { _runner.CancelInvoke(name); }
  void CancelInvoke() { _runner.CancelAllInvokes(); }

  RoutineRunner& runner() { return _runner; }

 private:
  friend class World;
  friend class GameObject;
  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _dead = false;
  bool _enabledCalled = false;
  // Declared last: routine frames and delayed calls go before anything else of the
  // behaviour (the world also clears it before the destructor runs).
  RoutineRunner _runner;
};

}  // namespace eng
