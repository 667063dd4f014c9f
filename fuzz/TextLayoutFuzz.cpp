// Text layout of any bytes, as a label could hold them: decoded, shaped with the installed
// fonts, wrapped and placed. Nothing crashes, every glyph placed has its picture in the atlas,
// and no more glyphs are placed than the text has code points.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/desktop/FontAtlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static eng::FontAtlas* fonts = [] {
    eng::Log::SetEnabled(false);
    return new eng::FontAtlas();
  }();
  if (size < 3) return 0;
  // The first bytes choose the size, the box and the alignment, as a label's settings do.
  const float pixelSize = static_cast<float>(data[0]) * 0.75f;
  const float boxWidth = static_cast<float>(data[1]) * 4.0f;
  const auto align = static_cast<eng::TextAlign>(data[2] % 3);
  const bool bold = (data[2] & 4) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);
  std::vector<eng::FontAtlas::Placed> placed;
  const float scale = fonts->Layout(text, pixelSize, boxWidth, align, bold, placed);
  std::vector<uint32_t> cps;
  eng::DecodeUtf8(text, cps);
  if (placed.size() > cps.size() || !std::isfinite(scale) || scale <= 0) std::abort();
  const int pageW = fonts->atlas().pageWidth(), pageH = fonts->atlas().pageHeight();
  for (const auto& p : placed) {
    const auto& r = p.glyph->region;
    if (!p.glyph->hasBitmap || r.w <= 0 || r.h <= 0 || r.x + r.w > pageW || r.y + r.h > pageH ||
        !std::isfinite(p.x) || !std::isfinite(p.y)) {
      std::abort();
    }
  }
  fonts->atlas().uploads().clear();  // the renderer's part: the pictures went to the GPU
  return 0;
}
