#pragma once

#include <string>

namespace eng {

enum class FontFace { Bold, Regular, Symbols };

// The file of an installed font for `face`: the Debian package's path, else what fontconfig
// finds. Empty when neither has it.
std::string FindFont(FontFace face);

// Where the Debian package puts the face.
const char* PackageFontPath(FontFace face);

}  // namespace eng
