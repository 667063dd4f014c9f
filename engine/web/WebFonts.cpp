// The browser build carries its fonts inside the program, cut down to the glyphs the game
// draws; they sit in the in-memory file system under /fonts.
#include "engine/desktop/Fonts.h"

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

}  // namespace eng
