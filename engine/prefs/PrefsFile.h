#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Log.h"

namespace eng {

// What the two preference stores share: reading a store file, judging its values, and keeping
// a damaged file aside so that the next save can't destroy it.
class PrefsFile {
 public:
  enum class Found {
    Missing,  // nothing there yet
    Object,   // a JSON object, in `object`
    Damaged,  // logged and kept aside; the store starts empty
    Stuck,    // damaged and could not be kept aside: the store must not save over it
  };

  static Found ReadObject(const std::filesystem::path& file, nlohmann::json* object);

  // Moves `file` aside and logs one line, `reason` followed by where the file went, at `level`.
  // On failure logs an error and returns false; the caller must then not save over the file.
  static bool KeepAside(const std::filesystem::path& file, LogLevel level, std::string_view reason);

  // A 32-bit integer, or nullopt for any other JSON value.
  static std::optional<int> ToInt(const nlohmann::json& value);

  // Keys and strings are written into JSON, which holds only valid UTF-8.
  static bool IsValidText(std::string_view text);
  static bool IsValidKey(std::string_view key) { return IsValidText(key); }

  // A key fit for a log line, whatever bytes a hand-edited file put in it.
  static std::string Quote(std::string_view key);
  // The first few keys, quoted and comma-separated, with a count of the rest.
  static std::string QuoteList(const std::vector<std::string>& keys);

  static std::string Dump(const nlohmann::json& object);
};

}  // namespace eng
