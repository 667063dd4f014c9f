#pragma once

#include "engine/render/DrawList.h"

namespace eng {

// Draws a frame's list. The headless renderer draws nothing; tests read the list it keeps.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Render(const DrawList& list) = 0;
};

class HeadlessRenderer : public Renderer {
 public:
  void Render(const DrawList& list) override { last = list; }
  DrawList last;
};

}  // namespace eng
