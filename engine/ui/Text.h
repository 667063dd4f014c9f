#pragma once

#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/Graphic.h"

namespace eng {

// A UI text label: any UTF-8, drawn with `fontSize` world units of glyph height inside the
// box `size`, aligned horizontally and centred vertically.
class Text : public Graphic {
 public:
  Text() : Graphic(Kind::Text) { sortingLayer = SortingLayer::UI; }
  std::string text;
  // The message `text` shows in the player's language (its English words; empty: none). A
  // change of language shows the message in the new one, unless `text` was changed since.
  std::string message;
  float fontSize = 0.5f;
  TextAlign alignment = TextAlign::Center;
  bool bold = true;
};

}  // namespace eng
