#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ObjectId.h"

namespace eng {

// A scene object: a name, an active flag, a transform (no rotation) and components.
// Objects are made and destroyed only through the World.
class GameObject {
 public:
  std::string name;
  Vec3 localPosition{};
  Vec3 localScale{1, 1, 1};

  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  ObjectId id() const { return _id; }
  bool activeSelf() const { return _active; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  // False once Destroy was asked for it (or an ancestor), even before it is freed.
  bool alive() const { return !_dead; }

  GameObject* parent() const { return _parent; }
  const std::vector<GameObject*>& children() const { return _children; }
  // Keeps the world position by default: a re-parented object stays where it was on screen.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  // A direct child by name, or a path "a/b" below this object.
  GameObject* Find(std::string_view path) const;

  Vec3 position() const;
  void SetPosition(Vec3 world);
  Vec3 lossyScale() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : _children) {
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : _components) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (GameObject* child : _children) child->GetComponentsInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Behaviour>>& components() const { return _components; }

  // Survives scene loads (set by World::DontDestroyOnLoad).
  bool kept() const { return _kept; }

 private:
  friend class World;
  GameObject() = default;
  void AttachComponent(std::unique_ptr<Behaviour> c);
  void PropagateActive(bool becameActive);
  static void HierarchyChanged();

  ObjectId _id;
  bool _active = true;
  bool _dead = false;
  // activeInHierarchy() is asked for every behaviour in several phases of every frame; its
  // answer is kept until any object's active flag or parent changes.
  static inline uint32_t _hierarchyEpoch = 1;
  mutable uint32_t _activeEpoch = 0;
  mutable bool _activeCached = false;
  bool _kept = false;
  GameObject* _parent = nullptr;
  std::vector<GameObject*> _children;
  std::vector<std::unique_ptr<Behaviour>> _components;
};

}  // namespace eng
