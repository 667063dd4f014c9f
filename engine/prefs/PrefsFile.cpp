#include "engine/prefs/PrefsFile.h"

#include <cstdint>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/prefs/AtomicFile.h"

namespace eng {
namespace fs = std::filesystem;

PrefsFile::Found PrefsFile::ReadObject(const fs::path& file, nlohmann::json* object) {
  std::string error;
  bool missing = false;
  const std::optional<std::string> text = AtomicFile::Read(file, &error, &missing);
  if (!text && missing) return Found::Missing;
  std::string why;
  if (!text) {
    why = error;
  } else {
    *object = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (object->is_object()) return Found::Object;
    why = object->is_discarded() ? "not valid JSON" : "not a JSON object";
    *object = nlohmann::json::object();
  }
  const bool keptAside =
      KeepAside(file, LogLevel::Error,
                "prefs: " + file.string() + " is damaged (" + why + ") and reads as empty");
  return keptAside ? Found::Damaged : Found::Stuck;
}

bool PrefsFile::KeepAside(const fs::path& file, LogLevel level, std::string_view reason) {
  std::string error;
  const std::optional<fs::path> aside = AtomicFile::KeepAside(file, "damaged", &error);
  if (!aside) {
    Log::Error(std::string(reason) + "; could not keep it aside (" + error +
               "), so it will not be saved over");
    return false;
  }
  Log::Write(level, std::string(reason) + "; kept it as " + aside->string());
  return true;
}

std::optional<int> PrefsFile::ToInt(const nlohmann::json& value) {
  constexpr std::int64_t kMin = std::numeric_limits<int>::min();
  constexpr std::int64_t kMax = std::numeric_limits<int>::max();
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n <= static_cast<std::uint64_t>(kMax)) return static_cast<int>(n);
  } else if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    if (n >= kMin && n <= kMax) return static_cast<int>(n);
  }
  return std::nullopt;
}

bool PrefsFile::IsValidText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t least = 0;  // smallest code point for this length; below it is overlong
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::string PrefsFile::Quote(std::string_view key) {
  constexpr std::size_t kShown = 64;
  std::string out = "'";
  for (std::size_t i = 0; i < key.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(key[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '\'') {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    }
  }
  out += key.size() > kShown ? "'..." : "'";
  return out;
}

std::string PrefsFile::QuoteList(const std::vector<std::string>& keys) {
  constexpr std::size_t kListed = 5;
  std::string out;
  for (std::size_t i = 0; i < keys.size() && i < kListed; ++i) {
    if (i > 0) out += ", ";
    out += Quote(keys[i]);
  }
  if (keys.size() > kListed) out += " and " + std::to_string(keys.size() - kListed) + " more";
  return out;
}

std::string PrefsFile::Dump(const nlohmann::json& object) {
  return object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace eng
