#pragma once

#include <functional>

#include "engine/render/DrawList.h"

namespace eng {

class Graphic;

// Walks the loaded scene in draw order: sorting layer, then order in layer, then hierarchy
// order (depth first, roots in creation order). Only active, enabled graphics are visited.
void ForEachGraphicInDrawOrder(const std::function<void(Graphic&)>& fn);

// Builds the frame's draw list from the scene and the GUI pass's textures.
void BuildDrawList(DrawList& list);

// The world-space box of a graphic (centre and full size).
Rect WorldRect(const Graphic& g);

}  // namespace eng
