#pragma once

#include <cstdint>

namespace eng {

// An object's slot and the generation the slot had when the object was made: a handle to a
// destroyed object no longer matches and reads as none.
struct ObjectId {
  static constexpr uint32_t kNoIndex = 0xFFFFFFFFu;
  uint32_t index = kNoIndex;
  uint32_t generation = 0;
  friend bool operator==(ObjectId, ObjectId) = default;
};

}  // namespace eng
