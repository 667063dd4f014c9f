#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// A TrueType font file, mapped read-only and checked before the rasteriser parses it. The
// rasteriser trusts every offset in a font; a damaged file (cut short, offsets past its end,
// glyphs made of themselves) must be refused here, not found as a wild read later. Behind the
// file's end the mapping reads as zeros for as far as any one table can reach, so that reads a
// table's own numbers allow never leave it.
class FontFile {
 public:
  struct Table {
    uint32_t offset = 0, length = 0;
  };

  // nullopt and `why` when the file can't be read or is not a font we can use.
  static std::unique_ptr<FontFile> Open(const std::string& path, std::string* why);
  // The same checks on bytes already in memory (tests, fuzzing): they must stay alive and be
  // followed by kPadding zero bytes.
  static std::unique_ptr<FontFile> FromPadded(const unsigned char* bytes, size_t size,
                                              std::string* why);
  ~FontFile();
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  const unsigned char* data() const { return _data; }
  size_t size() const { return _size; }
  int fontOffset() const { return static_cast<int>(_fontOffset); }
  int numGlyphs() const { return _numGlyphs; }
  std::optional<Table> Find(const char tag[4]) const;
  // A glyph the rasteriser can draw safely: one of the font's, and if made of other glyphs,
  // of a sane few that are not made of themselves.
  bool Usable(int glyph) const {
    return glyph > 0 && glyph < _numGlyphs && _bad[static_cast<size_t>(glyph)] == 0;
  }
  // The character map the rasteriser chose (its offset in the file) lies in the cmap table
  // and its lookups stay there.
  bool CheckCharacterMap(uint32_t offset) const;

  // Zero bytes readable behind the file's end: more than a table's 16- and 32-bit counts and
  // offsets can reach from inside it.
  static constexpr size_t kPadding = size_t{2} << 20;
  // Files larger than this are no font of ours.
  static constexpr size_t kMaxSize = size_t{64} << 20;

 private:
  FontFile() = default;
  // Takes over `map` (the file's `size` bytes, then kPadding zeros) and checks it.
  static std::unique_ptr<FontFile> FromMapping(void* map, size_t size, std::string* why);
  bool Check(std::string* why);
  bool CheckGlyphs(const Table& loca, const Table& glyf, bool longOffsets, std::string* why);

  const unsigned char* _data = nullptr;
  size_t _size = 0;
  void* _map = nullptr;  // the whole reservation, file and zeros; null when not ours
  size_t _mapSize = 0;
  uint32_t _fontOffset = 0;
  int _numGlyphs = 0;
  std::vector<char> _bad;  // per glyph: not to be drawn
};

}  // namespace eng
