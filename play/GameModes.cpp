/*
 * Builds texts from the mode table: the list of option names and the filled-in banner lines.
 */
#include "play/GameModes.h"

std::string ModeOptionList(bool prose) {
  std::string out;
  for (size_t i = 0; i < kGameModes.size(); ++i) {
    if (i > 0) out += !prose ? "|" : i + 1 == kGameModes.size() ? " or " : ", ";
    out += kGameModes[i].option;
  }
  return out;
}

std::string BannerLineText(std::string_view line, int stage, int number) {
  std::string out(line);
  const auto fill = [&out](std::string_view key, int value) {
    // Only the first occurrence is replaced, and a line without the key stays as it is.
    const size_t at = out.find(key);
    if (at != std::string::npos) out.replace(at, key.size(), std::to_string(value));
  };
  fill("{stage}", stage);
  fill("{number}", number);
  return out;
}
