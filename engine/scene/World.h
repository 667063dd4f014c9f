#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Template.h"

namespace eng {

// Owns every scene object and runs the per-object phases of the frame. One per process,
// main thread only.
class World {
 public:
  static World& Get();

  GameObject* Create(std::string name, GameObject* parent = nullptr);
  GameObject* Instantiate(const Template& t, Vec3 position, GameObject* parent = nullptr);
  // Destroy at the end of this frame (the object reads as gone at once), or after `delay`
  // seconds of game time. Children go with their parent.
  void Destroy(GameObject* obj, float delay = 0);
  void DontDestroyOnLoad(GameObject* obj);

  bool Alive(ObjectId id) const {
    return id.index < _slots.size() && _slots[id.index].generation == id.generation &&
           _slots[id.index].object != nullptr;
  }

  // An active object with that name, in the loaded scene or among the kept objects.
  GameObject* Find(std::string_view name) const;
  template <class T>
  T* FindObjectOfType() const {
    for (Behaviour* b : _behaviours) {
      if (b->_dead) continue;
      if (auto* t = dynamic_cast<T*>(b)) {
        if (b->isActiveAndEnabled()) return t;
      }
    }
    return nullptr;
  }
  // Root objects, in creation order.
  std::vector<GameObject*> Roots() const;
  // The same without a copy; `fn` must not create, destroy or re-parent objects.
  template <class F>
  void ForEachRoot(F&& fn) const {
    for (GameObject* r : _roots) {
      if (!r->alive()) continue;
      fn(r);
    }
  }
  size_t ObjectCount() const { return _liveCount; }
  // Earliest game time something of the scene is due (routines, delayed calls, delayed
  // destroys); 0 when something must run next frame; infinity when nothing waits.
  double NextDue() const;

  // Frame phases, called by the Engine in order.
  void RunStarts();
  void RunUpdates();
  void RunRoutines();
  void RunDelayedCalls();
  void RunGui();
  void RunEndOfFrame();
  void Flush();

  // Scene change: everything but the kept objects goes now.
  void DestroySceneObjects();
  void NotifySceneLoaded(int index);
  void NotifyApplicationPause(bool paused);
  // What the last NotifyApplicationPause said (false until one is sent).
  bool applicationPaused() const { return _applicationPaused; }
  // Counts the pause notifications, so that a frame can tell the app went away since the last
  // one even when no frame ran meanwhile.
  uint64_t pauseChanges() const { return _pauseChanges; }
  // Tears everything down (tests, process end).
  void Clear();

  // Used by GameObject.
  void OnComponentAdded(Behaviour* b);
  void OnActivated(GameObject* obj);
  void OnDeactivated(GameObject* obj);
  void OnReparented(GameObject* obj, GameObject* oldParent);
  void ForEachBehaviour(const std::function<void(Behaviour&)>& fn) const;

 private:
  struct Slot {
    std::unique_ptr<GameObject> object;
    uint32_t generation = 1;
  };
  struct DelayedDestroy {
    ObjectId id;
    double due;
  };

  void Wake(Behaviour* b);
  void MarkDead(GameObject* obj);
  void FreeDoomed();
  void FindIn(GameObject* obj, std::string_view name, GameObject*& found) const;

  std::vector<Slot> _slots;
  std::vector<uint32_t> _freeSlots;
  std::vector<Behaviour*> _behaviours;    // creation order
  std::vector<Behaviour*> _pendingStart;  // created since the last start-up pass
  std::vector<Behaviour*> _pendingWake;   // created while a template is being built
  std::vector<DelayedDestroy> _delayedDestroys;
  std::vector<std::unique_ptr<GameObject>> _doomed;  // marked, freed at the flush
  std::vector<GameObject*> _roots;                   // creation order
  int _building = 0;
  size_t _liveCount = 0;
  bool _applicationPaused = false;
  uint64_t _pauseChanges = 0;
};

}  // namespace eng
