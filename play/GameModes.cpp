#include "play/GameModes.h"

#include <string>

#include "engine/text/Translation.h"

std::string ModeOptionList(bool prose) {
  std::string out;
  for (size_t i = 0; i < kGameModes.size(); ++i) {
    if (i > 0) out += !prose ? "|" : i + 1 == kGameModes.size() ? " or " : ", ";
    out += kGameModes[i].option;
  }
  return out;
}

std::string BannerLineText(std::string_view line, int stage, int number) {
  if (line.empty()) return {};
  return eng::tr::Format(eng::Tr(line),
                         {{"stage", std::to_string(stage)}, {"number", std::to_string(number)}});
}
