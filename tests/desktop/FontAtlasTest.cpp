/*
 * Checks how the font atlas turns bytes into placed glyphs, from plain text and missing fonts to
 * font files with broken tables. A test lays out a text with Layout and then reads the Placed
 * entries: which font drew a glyph (-1 for a box), where it stands and which region of a page
 * holds it. The fixture for damaged fonts reads the installed font, patches a copy at TrueType
 * offsets, writes that to a temporary file and opens a new atlas on it, while a log sink collects
 * the errors.
 */
#include "engine/desktop/FontAtlas.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/desktop/Fonts.h"

namespace {

using eng::FontAtlas;

TEST(DecodeUtf8, AnyBytesDecode) {
  struct Case {
    std::string bytes;
    std::vector<uint32_t> want;
  };
  // The expected lists also fix how many U+FFFD come out: C0 AF or F4 90 80 80 gives one for the
  // whole sequence, while FF 80 gives two, since FF leads nothing and the 80 then stands alone.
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
  // The space is not placed, so index 7 is the last b. Equal y for an a and a b shows that y
  // belongs to the line, not to the glyph's own shape.
  EXPECT_FLOAT_EQ(one[0].y, one[7].y);
  EXPECT_GT(wrapped[0].y, wrapped[7].y + 10);  // the second word went below
}

// Encodes in one to three bytes, so cp must stay below 0x10000. For 0x100 the lead is 0xC0 | 4 and
// the tail 0x80 | 0, giving C4 80.
std::string Utf8(uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// Every glyph placed is one drawn from the pages as they are now.
void ExpectDrawable(FontAtlas& fonts, const std::vector<FontAtlas::Placed>& placed) {
  // A page number is an index and must be below the count, while a region may end exactly on the
  // page's edge.
  for (const auto& p : placed) {
    ASSERT_TRUE(p.glyph->hasBitmap);
    EXPECT_LT(p.glyph->region.page, fonts.atlas().pageCount());
    EXPECT_LE(p.glyph->region.x + p.glyph->region.w, fonts.atlas().pageWidth());
    EXPECT_LE(p.glyph->region.y + p.glyph->region.h, fonts.atlas().pageHeight());
  }
}

TEST(FontAtlas, PagesRecycledHalfWayThroughATextLeaveNoGlyphBehind) {
  FontAtlas fonts;
  ASSERT_TRUE(fonts.hasTextFont());
  std::vector<FontAtlas::Placed> placed;
  // A label pulsing through sizes fills the pages until one text's glyphs recycle them.
  int recycled = 0;
  // Each new size asks for new glyphs, which is what uses up the pages; three recyclings are
  // enough to end the loop early.
  for (int size = 20; size <= 128 && recycled < 3; ++size) {
    const uint32_t before = fonts.atlas().generation();
    fonts.Layout("Stage Clear 0123456789 Best Score", static_cast<float>(size), 0,
                 eng::TextAlign::Center, true, placed);
    // The generation differs from the one read before Layout only if the pages were recycled
    // during this very call.
    recycled += fonts.atlas().generation() != before;
    // The text has 33 characters, 4 of them spaces, which leaves 29 glyphs even when the pages
    // were recycled on the way.
    ASSERT_EQ(placed.size(), 29u) << size;
    ExpectDrawable(fonts, placed);
  }
  EXPECT_GT(recycled, 0);
  // A text of more different glyphs than all pages hold draws those that fit.
  std::string many;
  // 1,024 different code points, each two bytes long in UTF-8.
  for (uint32_t cp = 0x100; cp < 0x500; ++cp) many += Utf8(cp);
  fonts.Layout(many, 128, 0, eng::TextAlign::Left, false, placed);
  EXPECT_GT(placed.size(), 100u);
  ExpectDrawable(fonts, placed);
}

// Damaged copies of the installed text font, as a player's own font folder could hold them.
class DamagedFont : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(eng::FindFont(eng::FontFace::Bold), std::ios::binary);
    font.assign(std::istreambuf_iterator<char>(in), {});
    // The cases cut the font to at most 100,000 bytes; a smaller file would be padded with zeros
    // by resize instead of cut.
    ASSERT_GT(font.size(), 100000u) << "fonts-dejavu-core is a dependency";
    // The sink holds a pointer to this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    sink = eng::Log::AddSink([this](eng::LogLevel level, std::string_view text, bool) {
      if (level == eng::LogLevel::Error) errors.emplace_back(text);
    });
  }
  void TearDown() override { eng::Log::RemoveSink(sink); }

  // Reads a big-endian number, as font files store them: the bytes 01 02 give 258. The caller
  // keeps at + bytes within the file.
  static uint32_t Get(const std::string& f, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<unsigned char>(f[at + i]);
    return v;
  }
  // Fills from the last byte back, taking the low 8 bits each time: 0x8000 in two bytes becomes 80
  // 00.
  static void Put(std::string& f, size_t at, int bytes, uint32_t v) {
    for (int i = bytes - 1; i >= 0; --i, v >>= 8) f[at + i] = static_cast<char>(v & 0xFF);
  }
  // Offset of a table's directory entry.
  static size_t Entry(const std::string& f, const char* tag) {
    // The table count is at offset 4 and the 16-byte entries begin at 12, so 0 can never be a real
    // entry and means the tag is absent.
    for (uint32_t i = 0; i < Get(f, 4, 2); ++i) {
      if (std::memcmp(&f[12 + 16 * i], tag, 4) == 0) return 12 + 16 * i;
    }
    return 0;
  }
  static uint32_t Table(const std::string& f, const char* tag) {
    // An entry holds tag, checksum, offset and length, four bytes each, so the table's offset is
    // at +8.
    return Get(f, Entry(f, tag) + 8, 4);
  }
  // Each glyph's start in the file, from loca.
  static std::vector<size_t> Glyphs(const std::string& f) {
    const bool longOffsets = Get(f, Table(f, "head") + 50, 2) == 1;
    const uint32_t loca = Table(f, "loca"), glyf = Table(f, "glyf");
    std::vector<size_t> out;
    for (uint32_t g = 0; g < Get(f, Table(f, "maxp") + 4, 2); ++g) {
      // Short loca entries hold half the offset: a stored 16 means 32 bytes into glyf. A glyph
      // with no outline has the same start as the one after it.
      out.push_back(glyf + (longOffsets ? Get(f, loca + 4 * g, 4) : Get(f, loca + 2 * g, 2) * 2));
    }
    return out;
  }

  // Lays out a text with the damaged font as the only text font; returns the glyphs drawn.
  std::vector<FontAtlas::Placed> Use(const std::string& bytes, FontAtlas** keep = nullptr) {
    const std::string path = testing::TempDir() + "damaged-" + std::to_string(::getpid()) + ".ttf";
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the atlas opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    // Kept in the fixture because the tests still question the atlas and its pages after Use
    // returns.
    atlas = std::make_unique<FontAtlas>(path, "", "");
    std::vector<FontAtlas::Placed> placed;
    atlas->Layout("Ab\xC3\xA9 \xE2\x96\xB6", 64, 0, eng::TextAlign::Center, true, placed);
    if (keep) *keep = atlas.get();
    return placed;
  }

  // The undamaged bytes; each case patches its own copy, so damage does not add up.
  std::string font;
  std::unique_ptr<FontAtlas> atlas;
  int sink = -1;
  std::vector<std::string> errors;
};

TEST_F(DamagedFont, AFontCutShortOrPointingPastItsEndIsSkippedWithOneLine) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"1,000 bytes", [](std::string& f) { f.resize(1000); }},
      {"4,096 bytes", [](std::string& f) { f.resize(4096); }},
      {"20,000 bytes", [](std::string& f) { f.resize(20000); }},
      {"100,000 bytes", [](std::string& f) { f.resize(100000); }},
      {"11 bytes", [](std::string& f) { f.resize(11); }},
      {"glyf table far past the end",
       [](std::string& f) { Put(f, Entry(f, "glyf") + 8, 4, 0x7FFFFF00); }},
      {"cmap table past the end",
       [](std::string& f) { Put(f, Entry(f, "cmap") + 8, 4, static_cast<uint32_t>(f.size())); }},
      {"more tables than the file holds", [](std::string& f) { Put(f, 4, 2, 0xFFFF); }},
      {"character map outside its table",
       [](std::string& f) {
         const uint32_t cmap = Table(f, "cmap");
         // The cmap's records are 8 bytes each from +4, with the subtable offset in the last four,
         // hence + 8 + 8 * i.
         for (uint32_t i = 0; i < Get(f, cmap + 2, 2); ++i) Put(f, cmap + 8 + 8 * i, 4, 0x7FFFFFF0);
       }},
      {"no units per em", [](std::string& f) { Put(f, Table(f, "head") + 18, 2, 0); }},
      {"a line of no height",
       [](std::string& f) {
         // Ascent 1 and descent 0 leave a line one font unit high.
         Put(f, Table(f, "hhea") + 4, 2, 1);
         Put(f, Table(f, "hhea") + 6, 2, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before Use, because opening the atlas is what logs the errors counted below.
    errors.clear();
    std::string bytes = font;
    c.damage(bytes);
    const auto placed = Use(bytes);
    EXPECT_FALSE(atlas->hasTextFont());
    ASSERT_EQ(errors.size(), 2u);  // the font skipped, and so no text font
    EXPECT_NE(errors[0].find("skipped the font"), std::string::npos) << errors[0];
    ASSERT_EQ(placed.size(), 4u);  // drawn as boxes; the space has no picture
    for (const auto& p : placed) EXPECT_EQ(p.glyph->font, -1);
  }
}

TEST_F(DamagedFont, DamagedGlyphsDrawAsBoxesAndTheRestOfTheFontStays) {
  const std::vector<size_t> glyphs = Glyphs(font);
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"every glyph's box as large as can be",
       [&](std::string& f) {
         for (size_t at : glyphs) {
           // Glyphs with no contours are left alone, as are starts too near the file's end to hold
           // the 10-byte header.
           if (Get(f, at, 2) == 0 || at + 10 > f.size()) continue;
           Put(f, at + 2, 2, 0x8000);  // xMin, yMin: -32768
           Put(f, at + 4, 2, 0x8000);
           Put(f, at + 6, 2, 0x7FFF);  // xMax, yMax: 32767
           Put(f, at + 8, 2, 0x7FFF);
         }
       }},
      {"every composite glyph made of itself",
       [&](std::string& f) {
         for (size_t g = 0; g < glyphs.size(); ++g) {
           // A negative contour count marks a composite glyph, and its first part's glyph number
           // is at +12, after the header and the flags. Where an empty glyph shares a start with
           // the next, the later write wins, so the number is that of the glyph owning the data.
           if (static_cast<int16_t>(Get(f, glyphs[g], 2)) < 0) Put(f, glyphs[g] + 12, 2, g);
         }
       }},
      {"composite parts with negative glyph numbers",
       [&](std::string& f) {
         for (size_t at : glyphs) {
           // 0x8001 has its top bit set, so read as a signed 16-bit number it is -32767.
           if (static_cast<int16_t>(Get(f, at, 2)) < 0) Put(f, at + 12, 2, 0x8001);
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors.clear();
    std::string bytes = font;
    c.damage(bytes);
    const auto placed = Use(bytes);
    EXPECT_TRUE(atlas->hasTextFont());
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(placed.size(), 4u);
    for (const auto& p : placed) {
      EXPECT_LE(p.glyph->region.w, atlas->atlas().pageWidth());
      EXPECT_LE(p.glyph->region.h, atlas->atlas().pageHeight());
    }
  }
}

}  // namespace
