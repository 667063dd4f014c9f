#pragma once

#include <cstddef>
#include <span>

namespace eng {

// A font file built into the browser program (the page has no file system): the cut-down
// fonts, written as arrays by web/subset_fonts.py at build time.
struct EmbeddedFont {
  const char* path;  // what PackageFontPath names it
  const unsigned char* bytes;
  size_t size;
};

std::span<const EmbeddedFont> EmbeddedFonts();

}  // namespace eng
