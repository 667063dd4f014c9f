/*
 * Turns a font face into the path of a regular file on disk, or an empty string. FindFont tries
 * the fixed package path first and asks fontconfig only when nothing is there. Fontconfig's answer
 * counts only if its family and, for bold, its weight fit the request, and it then has to pass the
 * same file test as the package path.
 */
#include "engine/desktop/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <cstring>

namespace eng {

namespace {

bool IsFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct Query {
  const char* pattern;
  const char* family;  // fontconfig always answers with something; accept only this family
  int weight;          // FC_WEIGHT_* the answer must reach, or -1
};

Query QueryFor(FontFace face) {
  switch (face) {
    case FontFace::Bold:
      return {"DejaVu Sans:weight=bold", "DejaVu Sans", FC_WEIGHT_BOLD};
    case FontFace::Regular:
      return {"DejaVu Sans:weight=regular", "DejaVu Sans", -1};
    case FontFace::Symbols:
      return {"Symbola", "Symbola", -1};
  }
  return {"", "", -1};
}

std::string AskFontconfig(FontFace face) {
  const Query q = QueryFor(face);
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(q.pattern));
  if (!pattern) return {};
  // FcFontMatch expects a pattern that has been through both substitutions, so these two calls
  // come before it.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return {};
  std::string path;
  FcChar8* family = nullptr;
  FcChar8* file = nullptr;
  int weight = 0;
  const bool familyOk = FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                        std::strcmp(reinterpret_cast<const char*>(family), q.family) == 0;
  // If only the regular DejaVu Sans is installed, the family fits the bold request too, but its
  // weight of 80 is below FC_WEIGHT_BOLD (200) and the match is refused.
  const bool weightOk =
      q.weight < 0 ||
      (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch && weight >= q.weight);
  if (familyOk && weightOk && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    // The string belongs to `match`, so it is copied before the pattern is destroyed.
    path = reinterpret_cast<const char*>(file);
  }
  FcPatternDestroy(match);
  return path;
}

}  // namespace

const char* PackageFontPath(FontFace face) {
  switch (face) {
    case FontFace::Bold:
      return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    case FontFace::Regular:
      return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    case FontFace::Symbols:
      return "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";
  }
  return "";
}

std::string FindFont(FontFace face) {
  // The package's own file first: asking fontconfig means loading its whole configuration.
  std::string path = PackageFontPath(face);
  if (IsFile(path)) return path;
  path = AskFontconfig(face);
  return IsFile(path) ? path : std::string();
}

}  // namespace eng
