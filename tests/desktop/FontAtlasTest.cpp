#include "engine/desktop/FontAtlas.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using eng::FontAtlas;

TEST(DecodeUtf8, AnyBytesDecode) {
  struct Case {
    std::string bytes;
    std::vector<uint32_t> want;
  };
  const Case cases[] = {
      {"A\xC3\xA9", {'A', 0xE9}},     {"\xE2\xAD\x90\xF0\x9F\x9A\xAA", {0x2B50, 0x1F6AA}},
      {"\xC0\xAF", {0xFFFD}},          // overlong
      {"\xED\xA0\x80", {0xFFFD}},      // surrogate
      {"\xF4\x90\x80\x80", {0xFFFD}},  // past U+10FFFF
      {"\xE2\xAD", {0xFFFD}},          // cut short at the end
      {"\xE2x", {0xFFFD, 'x'}},        // cut short by a plain byte
      {"\xFF\x80", {0xFFFD, 0xFFFD}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> got;
    eng::DecodeUtf8(c.bytes, got);
    EXPECT_EQ(got, c.want) << c.bytes;
  }
}

TEST(FontAtlas, MissingFontsDrawBoxes) {
  FontAtlas fonts("/nonexistent/bold.ttf", "", "/nonexistent/symbols.ttf");
  EXPECT_FALSE(fonts.hasTextFont());
  std::vector<FontAtlas::Placed> placed;
  fonts.Layout("A \xE2\xAD\x90", 24, 0, eng::TextAlign::Center, true, placed);
  ASSERT_EQ(placed.size(), 2u);  // the space has no picture
  for (const auto& p : placed) {
    EXPECT_EQ(p.glyph->font, -1);
    EXPECT_TRUE(p.glyph->hasBitmap);
    EXPECT_GT(p.glyph->region.w, 2);
  }
  EXPECT_LT(placed[0].x, placed[1].x);
}

TEST(FontAtlas, InstalledFontsCoverTheGamesSymbols) {
  FontAtlas fonts;
  ASSERT_TRUE(fonts.hasTextFont()) << "fonts-dejavu-core is a dependency";
  std::vector<FontAtlas::Placed> placed;
  // ⭐ ▶ 🚪
  fonts.Layout("\xE2\xAD\x90\xE2\x96\xB6\xF0\x9F\x9A\xAA", 32, 0, eng::TextAlign::Center, true,
               placed);
  ASSERT_EQ(placed.size(), 3u);
  for (const auto& p : placed) EXPECT_GE(p.glyph->font, 0) << "drawn as a missing-glyph box";
  // The star comes filled from the text font, not as the symbol font's outline.
  EXPECT_EQ(placed[0].glyph->font, 0);
}

TEST(FontAtlas, WrapsAtSpacesInsideTheBox) {
  FontAtlas fonts;
  ASSERT_TRUE(fonts.hasTextFont());
  std::vector<FontAtlas::Placed> one, wrapped;
  fonts.Layout("aaaa bbbb", 20, 0, eng::TextAlign::Center, true, one);
  fonts.Layout("aaaa bbbb", 20, 60, eng::TextAlign::Center, true, wrapped);
  ASSERT_EQ(one.size(), 8u);
  ASSERT_EQ(wrapped.size(), 8u);
  EXPECT_FLOAT_EQ(one[0].y, one[7].y);
  EXPECT_GT(wrapped[0].y, wrapped[7].y + 10);  // the second word went below
}

}  // namespace
