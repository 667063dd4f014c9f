// The browser build carries its fonts inside the program, cut down to the glyphs the game
// draws (EmbeddedFonts); the page has no file system, so opening a font finds it there.
#include <sys/mman.h>

#include <cstring>
#include <string_view>

#include "engine/desktop/FontFile.h"
#include "engine/desktop/Fonts.h"
#include "engine/web/EmbeddedFonts.h"

namespace eng {

const char* PackageFontPath(FontFace face) {
  switch (face) {
    case FontFace::Bold:
      return "/fonts/DejaVuSans-Bold.ttf";
    case FontFace::Regular:
      return "/fonts/DejaVuSans.ttf";
    case FontFace::Symbols:
      return "/fonts/Symbola.ttf";
  }
  return "";
}

std::string FindFont(FontFace face) { return PackageFontPath(face); }

std::unique_ptr<FontFile> FontFile::Open(const std::string& path, std::string* why) {
  const EmbeddedFont* found = nullptr;
  for (const EmbeddedFont& f : EmbeddedFonts()) {
    if (std::string_view(f.path) == path) found = &f;
  }
  if (found == nullptr) {
    *why = "cannot open it";
    return nullptr;
  }
  // Copied into fresh zeros, as the desktop maps a file: reads past its end see zeros.
  const size_t size = found->size;
  void* map =
      ::mmap(nullptr, size + kPadding, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) {
    *why = "cannot read it";
    return nullptr;
  }
  std::memcpy(map, found->bytes, size);
  return FromMapping(map, size, why);
}

}  // namespace eng
