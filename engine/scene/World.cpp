/*
 * Owns the scene's objects in reusable slots and drives their behaviours through the phases of a
 * frame. Creation links an object into the tree and queues its behaviours for waking and starting.
 * Destruction has two steps: MarkDead invalidates a whole subtree at once, and FreeDoomed later
 * runs the closing hooks and releases the memory. Between the two, raw pointers to dead objects
 * remain readable, and the frame walks rely on this when they test the dead flag.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

bool IsAlive(ObjectId id) { return World::Get().Alive(id); }

World& World::Get() {
  static World world;
  return world;
}

GameObject* World::Create(std::string name, GameObject* parent) {
  uint32_t index;
  if (!_freeSlots.empty()) {
    index = _freeSlots.back();
    _freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(_slots.size());
    _slots.emplace_back();
  }
  Slot& slot = _slots[index];
  slot.object.reset(new GameObject());
  GameObject* obj = slot.object.get();
  obj->name = std::move(name);
  obj->_id = ObjectId{index, slot.generation};
  ++_liveCount;
  // An object created under a dead parent becomes a root instead, so it does not go down with that
  // parent.
  if (parent && parent->alive()) {
    obj->_parent = parent;
    parent->_children.push_back(obj);
  } else {
    _roots.push_back(obj);
  }
  return obj;
}

GameObject* World::Instantiate(const Template& t, Vec3 position, GameObject* parent) {
  GameObject* obj = Create(t.name, parent);
  obj->SetPosition(position);
  // A counter rather than a flag, because build may instantiate further trees. Only the outermost
  // call wakes anything, once the whole structure exists.
  ++_building;
  if (t.build) t.build(*obj);
  --_building;
  // The authored placement of the root is the given position.
  obj->SetPosition(position);
  if (_building == 0) {
    std::vector<Behaviour*> wake;
    // Taken out of the member first, so that an Awake which instantiates something fills and
    // drains a list of its own.
    wake.swap(_pendingWake);
    for (Behaviour* b : wake) {
      // Behaviours skipped here for being inactive are woken by OnActivated when their object is
      // switched on.
      if (!b->_dead && b->_gameObject->activeInHierarchy()) Wake(b);
    }
  }
  return obj;
}

void World::Destroy(GameObject* obj, float delay) {
  if (!obj || !obj->alive()) return;
  if (delay > 0) {
    // The id is stored, not the pointer: the object may be gone by the due time, and Flush can
    // tell from the id.
    _delayedDestroys.push_back({obj->id(), Time::time() + static_cast<double>(delay)});
    return;
  }
  MarkDead(obj);
}

void World::DontDestroyOnLoad(GameObject* obj) {
  if (!obj || !obj->alive()) return;
  // The mark goes on the root because DestroySceneObjects tests roots only; the whole tree
  // survives with it.
  GameObject* root = obj;
  while (root->_parent) root = root->_parent;
  root->_kept = true;
}

void World::MarkDead(GameObject* obj) {
  if (obj->_dead) return;
  obj->_dead = true;
  for (auto& c : obj->_components) c->_dead = true;
  // Children first in the list would be freed before their parent looks at them; the
  // parent goes first and detaches them.
  Slot& slot = _slots[obj->_id.index];
  ++slot.generation;
  // On wrap-around 0 is skipped, since that is the generation of a default ObjectId.
  if (slot.generation == 0) slot.generation = 1;
  // Ownership moves to the doomed list, so the slot can be reused at once while the dead object
  // stays in memory.
  _doomed.push_back(std::move(slot.object));
  _freeSlots.push_back(obj->_id.index);
  --_liveCount;
  for (GameObject* child : obj->_children) MarkDead(child);
}

void World::FreeDoomed() {
  // What OnDestroy destroys joins the list and is freed in the same flush.
  while (!_doomed.empty()) {
    std::vector<std::unique_ptr<GameObject>> batch;
    batch.swap(_doomed);
    // All hooks of the batch run before anything is unlinked, so OnDestroy still finds parents and
    // children in place.
    for (auto& obj : batch) {
      for (auto& c : obj->_components) {
        // OnDisable is paired with an earlier OnEnable; a behaviour already disabled does not hear
        // it twice.
        if (c->_enabledCalled) {
          c->_enabledCalled = false;
          c->OnDisable();
        }
        if (c->_awoken) c->OnDestroy();
      }
    }
    for (auto& obj : batch) {
      for (auto& c : obj->_components) c->_runner.Clear();
      if (obj->_parent) {
        std::erase(obj->_parent->_children, obj.get());
      } else {
        std::erase(_roots, obj.get());
      }
      // A child later in the batch then has no parent and looks for itself in _roots, where the
      // erase finds nothing.
      for (GameObject* child : obj->_children) child->_parent = nullptr;
      obj->_children.clear();
      obj->_parent = nullptr;
    }
    GameObject::HierarchyChanged();
    // These lists must be purged before the batch is freed, as the tests read the behaviours
    // themselves. Since _behaviours shrinks here, this must not run inside a walk that holds a
    // fixed count.
    std::erase_if(_behaviours, [](Behaviour* b) { return b->_dead; });
    std::erase_if(_pendingStart, [](Behaviour* b) { return b->_dead; });
    std::erase_if(_pendingWake, [](Behaviour* b) { return b->_dead; });
    batch.clear();
  }
}

void World::OnComponentAdded(Behaviour* b) {
  _behaviours.push_back(b);
  _pendingStart.push_back(b);
  if (_building > 0) {
    _pendingWake.push_back(b);
  } else if (b->_gameObject->activeInHierarchy()) {
    Wake(b);
  }
}

void World::Wake(Behaviour* b) {
  if (!b->_awoken) {
    // Set before the call, so that an Awake which reactivates its own object does not run again.
    b->_awoken = true;
    b->Awake();
  }
  // Checked afresh because Awake may have destroyed, disabled or deactivated the behaviour, or
  // already caused OnEnable through a nested activation.
  if (!b->_dead && b->_enabled && !b->_enabledCalled && b->_gameObject->activeInHierarchy()) {
    b->_enabledCalled = true;
    b->OnEnable();
  }
}

void World::OnActivated(GameObject* obj) {
  if (obj->_dead) return;
  // Indexed with the size read each time, since a hook may add components and reallocate the
  // vector.
  for (size_t i = 0; i < obj->_components.size(); ++i) {
    Behaviour* b = obj->_components[i].get();
    if (_building > 0 && !b->_awoken) continue;
    Wake(b);
  }
  for (size_t i = 0; i < obj->_children.size(); ++i) {
    GameObject* child = obj->_children[i];
    // A child switched off by its own flag stays off, along with everything below it.
    if (child->_active) OnActivated(child);
  }
}

void World::OnDeactivated(GameObject* obj) {
  if (obj->_dead) return;
  for (size_t i = 0; i < obj->_components.size(); ++i) {
    Behaviour* b = obj->_components[i].get();
    if (b->_enabledCalled) {
      b->_enabledCalled = false;
      b->OnDisable();
    }
  }
  for (size_t i = 0; i < obj->_children.size(); ++i) {
    GameObject* child = obj->_children[i];
    if (child->_active) OnDeactivated(child);
  }
}

void World::OnReparented(GameObject* obj, GameObject* oldParent) {
  if (!oldParent && obj->_parent) std::erase(_roots, obj);
  if (oldParent && !obj->_parent) _roots.push_back(obj);
  // Under a marked parent the object drops its own mark, so if it is detached later it is an
  // ordinary scene root again.
  if (obj->_parent && obj->_parent->_kept) obj->_kept = false;
}

void World::FindIn(GameObject* obj, std::string_view name, GameObject*& found) const {
  // Since the search descends from the roots, stopping at an inactive object hides its whole
  // subtree.
  if (found || obj->_dead || !obj->_active) return;
  if (obj->name == name) {
    found = obj;
    return;
  }
  for (GameObject* c : obj->_children) FindIn(c, name, found);
}

GameObject* World::Find(std::string_view name) const {
  GameObject* found = nullptr;
  for (GameObject* r : _roots) {
    FindIn(r, name, found);
    if (found) break;
  }
  return found;
}

std::vector<GameObject*> World::Roots() const {
  std::vector<GameObject*> out;
  for (GameObject* r : _roots) {
    if (!r->_dead) out.push_back(r);
  }
  return out;
}

void World::RunStarts() {
  std::vector<Behaviour*> pending;
  pending.swap(_pendingStart);
  std::vector<Behaviour*> later;
  for (Behaviour* b : pending) {
    if (b->_dead || b->_started) continue;
    if (!b->isActiveAndEnabled()) {
      // Not ready yet: it goes back in the queue, ahead of those added during this pass.
      later.push_back(b);
      continue;
    }
    b->_started = true;
    b->Start();
  }
  // Those made during this pass were appended to _pendingStart; they start next frame.
  _pendingStart.insert(_pendingStart.begin(), later.begin(), later.end());
}

void World::RunUpdates() {
  // Behaviours added during the walk wait for the next one: with 5 at the start, a sixth is
  // appended but the loop ends at index 4. Indexing also survives reallocation. The other phase
  // walks work the same way.
  const size_t n = _behaviours.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = _behaviours[i];
    if (b->_started && b->isActiveAndEnabled()) b->Update();
  }
}

void World::RunRoutines() {
  const size_t n = _behaviours.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = _behaviours[i];
    // Only death is tested here, so being disabled or inactive does not by itself keep a
    // behaviour's routines from being stepped.
    if (b->_dead || b->_runner.Empty()) continue;
    b->_runner.StepRoutines([b] { return !b->_dead; });
  }
}

void World::RunDelayedCalls() {
  const size_t n = _behaviours.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = _behaviours[i];
    if (b->_dead || b->_runner.Empty()) continue;
    b->_runner.StepDelayedCalls([b] { return !b->_dead; });
  }
}

void World::RunGui() {
  const size_t n = _behaviours.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = _behaviours[i];
    if (b->_started && b->isActiveAndEnabled()) b->OnGUI();
  }
}

void World::RunEndOfFrame() {
  const size_t n = _behaviours.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = _behaviours[i];
    if (b->_dead || b->_runner.Empty()) continue;
    b->_runner.StepEndOfFrame([b] { return !b->_dead; });
  }
}

void World::Flush() {
  if (!_delayedDestroys.empty()) {
    const double now = Time::time() + kTimeEpsilon;
    std::vector<DelayedDestroy> due;
    std::erase_if(_delayedDestroys, [&](const DelayedDestroy& d) {
      if (!Alive(d.id)) return true;
      if (d.due > now) return false;
      due.push_back(d);
      return true;
    });
    for (const DelayedDestroy& d : due) {
      // Asked again because marking one due object also marks its descendants, which may be in
      // this list too and whose slots are then empty.
      if (Alive(d.id)) MarkDead(_slots[d.id.index].object.get());
    }
  }
  FreeDoomed();
}

void World::DestroySceneObjects() {
  const std::vector<GameObject*> roots = _roots;
  for (GameObject* r : roots) {
    if (!r->_dead && !r->_kept) MarkDead(r);
  }
  FreeDoomed();
}

void World::NotifySceneLoaded(int index) {
  const size_t n = _behaviours.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = _behaviours[i];
    if (!b->_dead && b->_awoken) b->OnSceneLoaded(index);
  }
}

void World::NotifyApplicationPause(bool paused) {
  // State and counter change before the hooks run, so a hook that reads them sees the new values.
  _applicationPaused = paused;
  ++_pauseChanges;
  const size_t n = _behaviours.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = _behaviours[i];
    if (!b->_dead && b->_awoken) b->OnApplicationPause(paused);
  }
}

void World::ForEachBehaviour(const std::function<void(Behaviour&)>& fn) const {
  // The callback must not add components, as growing _behaviours would invalidate this iteration.
  for (Behaviour* b : _behaviours) {
    if (!b->_dead) fn(*b);
  }
}

void World::Clear() {
  const std::vector<GameObject*> roots = _roots;
  // Marked roots go too, unlike in DestroySceneObjects. The slots keep their generations, so ids
  // from before do not match later objects.
  for (GameObject* r : roots) MarkDead(r);
  FreeDoomed();
  _delayedDestroys.clear();
  _pendingStart.clear();
  _pendingWake.clear();
  _applicationPaused = false;
  _pauseChanges = 0;
}

}  // namespace eng

namespace eng {

// Gives the earliest game time at which a frame is needed: 0 for at once, infinity for nothing
// pending. A delayed destroy due at 12.5 and a runner due at 11 give 11.
double World::NextDue() const {
  if (!_doomed.empty()) return 0;
  // Behaviours of inactive objects wait for their start-up until activated; until then they
  // need no frame.
  for (const Behaviour* b : _pendingStart) {
    if (!b->_dead && !b->_started && b->isActiveAndEnabled()) return 0;
  }
  double due = std::numeric_limits<double>::infinity();
  for (const DelayedDestroy& d : _delayedDestroys) due = std::min(due, d.due);
  for (const Behaviour* b : _behaviours) {
    if (b->_dead) continue;
    due = std::min(due, b->_runner.NextDue());
    if (due <= 0) return 0;
  }
  return due;
}

}  // namespace eng
