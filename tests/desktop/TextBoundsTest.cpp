// The damage of a label is worked out without its font, or by the renderer from the glyphs it
// lays out; every glyph the font lays out must fall inside either box, or a changed label
// would leave pieces of its old text behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/desktop/FontAtlas.h"
#include "engine/desktop/GlRenderer.h"
#include "engine/render/DamageTracker.h"

namespace {

TEST(TextBounds, EveryGlyphLiesInsideTheLabelsDamageBox) {
  eng::FontAtlas fonts;
  ASSERT_TRUE(fonts.hasTextFont());
  eng::DrawList list;
  list.screenWidth = 1080;
  list.screenHeight = 1920;
  list.cameraCenter = {0, 0};
  list.orthographicSize = 960;  // one pixel per unit
  const std::vector<std::string> texts = {
      "5",
      "85",
      "1000",
      "WWWWMMMM",
      "Unbelievable",
      "STAGE 12",
      "Tap to continue — ▶",
      "⭐⭐⭐",
      "🚪",
      "Ǻǻ ÅÉÎ",
      "a\nbb\nccc",
      "one two three four five six seven",
      "\xff\xfe bad",
      "j g y p q",
  };
  const float sizes[] = {12, 33, 60, 140};
  const float boxes[] = {0, 40, 300};
  std::vector<eng::FontAtlas::Placed> placed;
  // Its own fonts, with their own lay-outs kept: asked twice, the second answer comes from them.
  eng::GlRenderer renderer;
  int checked = 0;
  for (const std::string& text : texts) {
    for (float size : sizes) {
      for (float box : boxes) {
        for (auto align : {eng::TextAlign::Left, eng::TextAlign::Center, eng::TextAlign::Right}) {
          for (bool bold : {true, false}) {
            eng::DrawItem it;
            it.kind = eng::DrawItem::Kind::Text;
            it.text = &text;
            it.fontSize = size;
            it.size = {box, size};
            it.center = {13.3f, -7.6f};
            it.align = align;
            it.bold = bold;
            const eng::PixelRect bounds = eng::DamageTracker::ItemBounds(list, it, 1);
            eng::PixelRect drawn, again;
            ASSERT_TRUE(renderer.ItemBounds(list, it, 1, drawn));
            ASSERT_TRUE(renderer.ItemBounds(list, it, 1, again));
            EXPECT_EQ(drawn, again);
            const float scale = fonts.Layout(text, size, box, align, bold, placed);
            const eng::Vec2 c = list.ToScreen(it.center, 1);
            float gx0 = INFINITY, gy0 = INFINITY, gx1 = -INFINITY, gy1 = -INFINITY;
            for (const eng::FontAtlas::Placed& p : placed) {
              float x0 = c.x + p.x, y0 = c.y + p.y;
              if (scale == 1.0f) x0 = std::round(x0), y0 = std::round(y0);
              const float x1 = x0 + p.glyph->region.w * scale, y1 = y0 + p.glyph->region.h * scale;
              ++checked;
              gx0 = std::min(gx0, x0), gy0 = std::min(gy0, y0);
              gx1 = std::max(gx1, x1), gy1 = std::max(gy1, y1);
              ASSERT_TRUE(x0 >= drawn.x && y0 >= drawn.y && x1 <= drawn.right() &&
                          y1 <= drawn.top())
                  << "\"" << text << "\" size " << size << ": glyph outside the renderer's box";
              ASSERT_TRUE(x0 >= bounds.x && y0 >= bounds.y && x1 <= bounds.right() &&
                          y1 <= bounds.top())
                  << "\"" << text << "\" size " << size << " box " << box << " align "
                  << static_cast<int>(align) << (bold ? " bold" : "") << ": glyph [" << x0 << ", "
                  << y0 << " .. " << x1 << ", " << y1 << "] outside [" << bounds.x << ", "
                  << bounds.y << " .. " << bounds.right() << ", " << bounds.top() << "]";
            }
            // The renderer's box is the glyphs' own, give or take the pixel of rounding.
            if (placed.empty()) {
              EXPECT_TRUE(drawn.empty()) << "\"" << text << "\" draws nothing";
            } else {
              EXPECT_LE(drawn.area(), static_cast<int64_t>((gx1 - gx0 + 4) * (gy1 - gy0 + 4)))
                  << "\"" << text << "\" size " << size;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 1000);
}

}  // namespace
