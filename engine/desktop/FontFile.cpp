#include "engine/desktop/FontFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace eng {

namespace {

uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t U32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}
constexpr uint32_t Tag(const char t[4]) {
  return static_cast<uint32_t>(static_cast<unsigned char>(t[0])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(t[1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(t[2])) << 8 |
         static_cast<unsigned char>(t[3]);
}
bool TrueTypeTag(uint32_t tag) { return tag == 0x00010000 || tag == Tag("true"); }

// A composite glyph's parts, counted through every level; more than this is no real glyph.
constexpr int kMaxParts = 256;
constexpr int kMaxDepth = 16;
// unitsPerEm is 16 to 16384 in a valid font; the scale divides by it.
constexpr uint16_t kMinUnitsPerEm = 16, kMaxUnitsPerEm = 16384;

#ifndef __EMSCRIPTEN__  // the browser's fonts are inside the program: engine/web/WebFonts.cpp

// The file read into fresh zeros, for file systems whose files cannot be mapped over others.
// MAP_FAILED when it cannot be read whole.
void* ReadPadded(int fd, size_t size, size_t padding) {
  void* map =
      ::mmap(nullptr, size + padding, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) return map;
  size_t done = 0;
  while (done < size) {
    const ssize_t n =
        ::pread(fd, static_cast<char*>(map) + done, size - done, static_cast<off_t>(done));
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      ::munmap(map, size + padding);
      return MAP_FAILED;
    }
    done += static_cast<size_t>(n);
  }
  ::mprotect(map, size + padding, PROT_READ);
  return map;
}

#endif

}  // namespace

#ifndef __EMSCRIPTEN__
std::unique_ptr<FontFile> FontFile::Open(const std::string& path, std::string* why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = "cannot open it";
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      static_cast<uint64_t>(st.st_size) > kMaxSize) {
    ::close(fd);
    *why = "not a font-sized file";
    return nullptr;
  }
  const auto size = static_cast<size_t>(st.st_size);
  // Zeros first, then the file over their start: reads past its end see the zeros.
  void* map = ::mmap(nullptr, size + kPadding, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map != MAP_FAILED &&
      ::mmap(map, size, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
    ::munmap(map, size + kPadding);
    map = ReadPadded(fd, size, kPadding);
  }
  ::close(fd);
  if (map == MAP_FAILED) {
    *why = "cannot read it";
    return nullptr;
  }
  return FromMapping(map, size, why);
}
#endif

std::unique_ptr<FontFile> FontFile::FromMapping(void* map, size_t size, std::string* why) {
  std::unique_ptr<FontFile> f(new FontFile());
  f->_map = map;
  f->_mapSize = size + kPadding;
  f->_data = static_cast<const unsigned char*>(map);
  f->_size = size;
  if (!f->Check(why)) return nullptr;
  return f;
}

std::unique_ptr<FontFile> FontFile::FromPadded(const unsigned char* bytes, size_t size,
                                               std::string* why) {
  std::unique_ptr<FontFile> f(new FontFile());
  f->_data = bytes;
  f->_size = size;
  if (!f->Check(why)) return nullptr;
  return f;
}

FontFile::~FontFile() {
  if (_map != nullptr) ::munmap(_map, _mapSize);
}

std::optional<FontFile::Table> FontFile::Find(const char tag[4]) const {
  const unsigned char* dir = _data + _fontOffset;
  const int count = U16(dir + 4);
  for (int i = 0; i < count; ++i) {
    const unsigned char* e = dir + 12 + 16 * i;
    if (U32(e) == Tag(tag)) return Table{U32(e + 8), U32(e + 12)};
  }
  return std::nullopt;
}

bool FontFile::Check(std::string* why) {
  if (_size < 12) {
    *why = "cut short";
    return false;
  }
  const uint32_t tag = U32(_data);
  if (tag == Tag("ttcf")) {
    if (_size < 16 || U32(_data + 8) == 0) {
      *why = "a collection cut short";
      return false;
    }
    _fontOffset = U32(_data + 12);
  } else if (tag == Tag("OTTO")) {
    *why = "its outlines are not TrueType";
    return false;
  }
  if (static_cast<uint64_t>(_fontOffset) + 12 > _size || !TrueTypeTag(U32(_data + _fontOffset))) {
    *why = "not a TrueType font";
    return false;
  }
  const uint32_t numTables = U16(_data + _fontOffset + 4);
  if (_fontOffset + 12 + uint64_t{16} * numTables > _size) {
    *why = "its table directory runs past the end of the file";
    return false;
  }
  for (uint32_t i = 0; i < numTables; ++i) {
    const unsigned char* e = _data + _fontOffset + 12 + 16 * i;
    if (uint64_t{U32(e + 8)} + U32(e + 12) > _size) {
      *why = "a table runs past the end of the file (cut short?)";
      return false;
    }
  }
  struct Need {
    const char* tag;
    uint32_t minLength;
    Table table;
  };
  Need need[] = {{"cmap", 4, {}}, {"head", 54, {}}, {"hhea", 36, {}}, {"hmtx", 4, {}},
                 {"maxp", 6, {}}, {"loca", 4, {}},  {"glyf", 0, {}}};
  for (Need& n : need) {
    const std::optional<Table> t = Find(n.tag);
    if (!t || t->length < n.minLength) {
      *why = std::string("no usable ") + n.tag + " table";
      return false;
    }
    n.table = *t;
  }
  const Table &head = need[1].table, &hhea = need[2].table, &hmtx = need[3].table,
              &maxp = need[4].table, &loca = need[5].table, &glyf = need[6].table;
  const uint16_t unitsPerEm = U16(_data + head.offset + 18);
  const uint16_t locaFormat = U16(_data + head.offset + 50);
  _numGlyphs = U16(_data + maxp.offset + 4);
  const uint32_t longMetrics = U16(_data + hhea.offset + 34);
  if (unitsPerEm < kMinUnitsPerEm || unitsPerEm > kMaxUnitsPerEm || locaFormat > 1 ||
      _numGlyphs == 0 || longMetrics == 0) {
    *why = "its header numbers are out of range";
    return false;
  }
  const uint32_t metrics = longMetrics < static_cast<uint32_t>(_numGlyphs)
                               ? longMetrics
                               : static_cast<uint32_t>(_numGlyphs);
  if (hmtx.length < 4 * metrics ||
      loca.length < static_cast<uint64_t>(_numGlyphs + 1) * (locaFormat ? 4 : 2)) {
    *why = "its glyph tables are cut short";
    return false;
  }
  return CheckGlyphs(loca, glyf, locaFormat == 1, why);
}

bool FontFile::CheckGlyphs(const Table& loca, const Table& glyf, bool longOffsets,
                           std::string* why) {
  const int n = _numGlyphs;
  auto where = [&](int g) -> uint64_t {
    const unsigned char* p = _data + loca.offset;
    return longOffsets ? U32(p + 4 * g) : uint64_t{U16(p + 2 * g)} * 2;
  };
  // The parts of every composite glyph, as the rasteriser will read them.
  std::vector<std::vector<int>> parts(static_cast<size_t>(n));
  std::vector<char> bad(static_cast<size_t>(n), 0);
  for (int g = 0; g < n; ++g) {
    const uint64_t start = where(g), end = where(g + 1);
    if (start > end || end > glyf.length) {
      *why = "a glyph lies outside its table";
      return false;
    }
    if (end - start < 10) continue;  // empty (a space) or too short to draw: nothing is read
    const unsigned char* g0 = _data + glyf.offset + start;
    if (static_cast<int16_t>(U16(g0)) >= 0) continue;  // plain outlines
    uint64_t p = 10;
    const uint64_t len = end - start;
    for (bool more = true; more;) {
      if (p + 4 > len) {
        bad[g] = 1;
        break;
      }
      const uint16_t flags = U16(g0 + p);
      const uint16_t part = U16(g0 + p + 2);
      p += 4 + ((flags & 1) ? 4 : 2);
      if (flags & 8) p += 2;
      if (flags & 0x40) p += 4;
      if (flags & 0x80) p += 8;
      // Parts placed by matching points are not drawn by the rasteriser (it stops there);
      // indices past the glyph count (or past 32767, read as negative) are no glyph.
      if (p > len || !(flags & 2) || part >= n) {
        bad[g] = 1;
        break;
      }
      parts[static_cast<size_t>(g)].push_back(part);
      more = (flags & 0x20) != 0;
    }
  }
  // Composites made of themselves, nested too deep or of too many parts are bad too, and so is
  // every glyph made of a bad one. Walked without recursion: a chain may be long.
  std::vector<int> count(static_cast<size_t>(n), 0);  // 0: not yet; -1: on the path
  std::vector<int> depth(static_cast<size_t>(n), 0);
  std::vector<std::pair<int, size_t>> stack;
  for (int root = 0; root < n; ++root) {
    if (count[static_cast<size_t>(root)] != 0) continue;
    stack.push_back({root, 0});
    count[static_cast<size_t>(root)] = -1;
    while (!stack.empty()) {
      auto& [g, next] = stack.back();
      const auto gi = static_cast<size_t>(g);
      if (next < parts[gi].size()) {
        const int child = parts[gi][next++];
        const auto ci = static_cast<size_t>(child);
        if (count[ci] == -1) {
          bad[gi] = 1;  // made of itself
        } else if (count[ci] == 0) {
          count[ci] = -1;
          stack.push_back({child, 0});
        }
        continue;
      }
      int total = parts[gi].empty() ? 1 : 0;
      int deepest = 0;
      for (const int child : parts[gi]) {
        const auto ci = static_cast<size_t>(child);
        if (bad[ci] || count[ci] < 0) {
          bad[gi] = 1;
          break;
        }
        total += count[ci];
        deepest = std::max(deepest, depth[ci] + 1);
        if (total > kMaxParts) break;
      }
      if (total > kMaxParts || deepest > kMaxDepth) bad[gi] = 1;
      count[gi] = bad[gi] ? 1 : total;
      depth[gi] = deepest;
      stack.pop_back();
    }
  }
  _bad = std::move(bad);
  return true;
}

bool FontFile::CheckCharacterMap(uint32_t offset) const {
  const std::optional<Table> cmap = Find("cmap");
  if (!cmap || offset < cmap->offset ||
      offset + uint64_t{8} > uint64_t{cmap->offset} + cmap->length)
    return false;
  const uint64_t room = uint64_t{cmap->offset} + cmap->length - offset;
  const unsigned char* m = _data + offset;
  switch (U16(m)) {
    case 0:
      return room >= 6 + 256;
    case 4:
      // Four arrays of segments (and the glyph ids after them, reached by 16-bit offsets).
      return room >= 16 + uint64_t{U16(m + 6)} / 2 * 8;
    case 6:
      return room >= 10 + uint64_t{U16(m + 8)} * 2;
    case 12:
    case 13:
      // The rasteriser searches the groups by their count, which is 32 bits.
      return room >= 16 && room >= 16 + uint64_t{U32(m + 12)} * 12;
    default:
      return false;  // formats it can't read: it would stop on them
  }
}

}  // namespace eng
