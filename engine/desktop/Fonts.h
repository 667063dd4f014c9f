#pragma once

#include <string>

namespace eng {

enum class FontFace { Bold, Regular, Symbols };

// The file of an installed font for `face`: fontconfig first, then the Debian package's
// path. Empty when neither has it.
std::string FindFont(FontFace face);

// The Debian package path tried when fontconfig does not know the face.
const char* PackageFontPath(FontFace face);

}  // namespace eng
