#pragma once

#include "engine/scene/Behaviour.h"

namespace eng {

// Marks the root of the UI ("Canvas"). Its children are laid out in the same world units as
// the scene and drawn in the UI layer, above the world.
class Canvas : public Behaviour {};

}  // namespace eng
