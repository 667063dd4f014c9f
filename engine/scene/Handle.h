#pragma once

#include <type_traits>

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectId.h"

namespace eng {

bool IsAlive(ObjectId id);

// A reference to an object or to one of its components that knows whether the object still
// exists: once it is destroyed the handle reads as none and is never dereferenced.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads as none
  Handle(T* p) : _ptr(p) {   // NOLINT(google-explicit-constructor): handles stand in for pointers
    if (p) _id = ObjectOf(p)->id();
  }

  T* get() const { return _ptr && IsAlive(_id) ? _ptr : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  ObjectId id() const { return _id; }
  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }

 private:
  static const GameObject* ObjectOf(const T* p) {
    if constexpr (std::is_base_of_v<GameObject, T>) {
      return p;
    } else {
      return p->gameObject();
    }
  }
  T* _ptr = nullptr;
  ObjectId _id;
};

}  // namespace eng
