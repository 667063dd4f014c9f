/*
 * Maintains the object tree: parent links, active state and a transform stored relative to the
 * parent, with world values worked out by walking up. SetActive and SetParent change the tree
 * first, then tell World so that it calls the hooks on the affected objects. Both must go through
 * HierarchyChanged, since activeInHierarchy answers from a cache until the shared epoch moves.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace eng {

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  if (_activeEpoch != _hierarchyEpoch) {
    _activeCached = _active && (!_parent || _parent->activeInHierarchy());
    _activeEpoch = _hierarchyEpoch;
  }
  return _activeCached;
}

void GameObject::HierarchyChanged() {
  if (++_hierarchyEpoch == 0) ++_hierarchyEpoch;  // 0 is the never-computed mark
}

void GameObject::SetActive(bool active) {
  if (_active == active || _dead) return;
  const bool parentActive = !_parent || _parent->activeInHierarchy();
  _active = active;
  HierarchyChanged();
  // Under an inactive parent the effective state was false and stays false, so no hooks are due.
  if (!parentActive) return;
  if (active) {
    World::Get().OnActivated(this);
  } else {
    World::Get().OnDeactivated(this);
  }
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == _parent || parent == this || _dead || (parent && !parent->alive())) return;
  for (GameObject* p = parent; p; p = p->_parent) {
    if (p == this) return;  // would make a cycle
  }
  // World placement and active state are read before relinking, because afterwards they would come
  // from the new parent.
  const Vec3 world = position();
  const Vec3 worldScale = lossyScale();
  const bool wasActive = activeInHierarchy();
  GameObject* old = _parent;
  if (old) std::erase(old->_children, this);
  _parent = parent;
  HierarchyChanged();
  if (parent) parent->_children.push_back(this);
  World::Get().OnReparented(this, old);
  if (worldPositionStays) {
    SetPosition(world);
    const Vec3 ps = parent ? parent->lossyScale() : Vec3::One();
    // World scale 6 under a parent of scale 2 becomes local 3; a zero parent axis keeps the world
    // value instead of dividing.
    localScale = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                  ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                  ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
  }
  const bool nowActive = activeInHierarchy();
  if (wasActive != nowActive) {
    if (nowActive) {
      World::Get().OnActivated(this);
    } else {
      World::Get().OnDeactivated(this);
    }
  }
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* c : cur->_children) {
      // The first live match is taken without backtracking, so "a/b" fails if the first a has no
      // b.
      if (c->alive() && c->name == part) {
        next = c;
        break;
      }
    }
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  // An empty path leaves cur at this object and yields null.
  return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

Vec3 GameObject::position() const {
  if (!_parent) return localPosition;
  return _parent->position() + Vec3::Scale(_parent->lossyScale(), localPosition);
}

void GameObject::SetPosition(Vec3 world) {
  if (!_parent) {
    localPosition = world;
    return;
  }
  // The inverse of position(): with the parent at 10 and scale 2, world 16 gives (16 - 10) / 2 =
  // 3.
  const Vec3 d = world - _parent->position();
  const Vec3 s = _parent->lossyScale();
  localPosition = {s.x != 0 ? d.x / s.x : d.x, s.y != 0 ? d.y / s.y : d.y,
                   s.z != 0 ? d.z / s.z : d.z};
}

Vec3 GameObject::lossyScale() const {
  Vec3 s = localScale;
  for (const GameObject* p = _parent; p; p = p->_parent) s = Vec3::Scale(s, p->localScale);
  return s;
}

void GameObject::AttachComponent(std::unique_ptr<Behaviour> c) {
  Behaviour* raw = c.get();
  raw->_gameObject = this;
  raw->_dead = _dead;
  _components.push_back(std::move(c));
  if (!_dead) World::Get().OnComponentAdded(raw);
}

}  // namespace eng
