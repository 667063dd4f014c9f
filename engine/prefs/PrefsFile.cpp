/*
 * Reads one JSON object from a file and writes it back. Open sets the state that rules later
 * saves: a non-empty `_problem` makes Save return false, while `_changed` and `_changedKeys` say
 * what is still to be written. A file found damaged on opening goes through KeepAside before a
 * save may take its place. On a medium shared with other runs, Save reads the file again and lays
 * only this run's changed entries over it.
 */
#include "engine/prefs/PrefsFile.h"

#include <cstdint>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/StoreMedium.h"

namespace eng {
namespace fs = std::filesystem;

nlohmann::json PrefsFile::Open(std::optional<fs::path> file) {
  // State from an earlier file is reset, so a store can be opened again. The keys named through
  // KeepHighest are not touched and stay in force.
  _file = std::move(file);
  _problem.clear();
  _writable = true;
  _stuck = false;
  _changed = false;
  _changedKeys.clear();
  _whole = false;
  nlohmann::json object = nlohmann::json::object();
  if (!_file) return object;
  StoreMedium& medium = StoreMedium::Get();
  const fs::path dir = _file->parent_path();
  _writable = medium.Writable(dir);
  if (_writable) {
    medium.RemoveLeftovers(*_file);
  } else {
    // The file is still read below, but this text makes each later Save return false.
    _problem = "its folder " + dir.string() + " is read-only";
  }
  StoreMedium::Loaded loaded = medium.Read(*_file, false);
  std::string why;
  switch (loaded.status) {
    case StoreMedium::Status::Missing:
      return object;
    case StoreMedium::Status::Unreadable:
      Log::Error(_tag + ": " + loaded.error + "; the file is left as it is and " + _tag +
                 " values are kept in memory only");
      // Forgets the path, so no later save can overwrite a file whose content was never seen.
      KeepInMemory(loaded.error);
      return object;
    case StoreMedium::Status::Damaged:
      why = loaded.error;
      break;
    case StoreMedium::Status::Ok:
      // Without exceptions a syntax error gives a discarded value, which is not an object and so
      // takes the damaged path below.
      object = nlohmann::json::parse(loaded.content, nullptr, /*allow_exceptions=*/false);
      if (object.is_object()) return object;
      why = object.is_discarded() ? "not valid JSON" : "not a JSON object";
      object = nlohmann::json::object();
      break;
  }
  const std::string reason =
      _tag + ": " + _file->string() + " is damaged (" + why + ") and reads as empty";
  if (!_writable) {
    // Nothing is moved in a read-only folder, and `_problem`, set above, already blocks saving.
    Log::Error(reason + "; the folder is read-only, so it stays as it is");
  } else if (!KeepAside(reason, false)) {
    // Once the damaged file has been kept aside, saving works as usual; only a failure to do so
    // blocks it.
    _stuck = true;
    _problem = _file->string() + " is damaged and could not be kept aside";
  }
  return object;
}

void PrefsFile::KeepInMemory(std::string problem) {
  _file.reset();
  _problem = std::move(problem);
  _changed = false;
  _changedKeys.clear();
  _whole = false;
}

void PrefsFile::Reject(const nlohmann::json& kept, const std::vector<std::string>& keys,
                       std::string_view what) {
  if (!_file || keys.empty()) return;
  const std::string reason = _tag + ": " + _file->string() + " " + std::string(what) + " (" +
                             QuoteList(keys) + "), which read as absent";
  if (!_writable) {
    Log::Error(reason);
    return;
  }
  // The original keeps its name while it gets a second one, so the file does not vanish if the
  // write below fails.
  if (!KeepAside(reason, /*leaveInPlace=*/true)) {
    _stuck = true;
    _problem = _file->string() + " holds values of no known type and could not be kept aside";
    return;
  }
  // The original now has a second name; the values that made sense take the file's own.
  std::string error;
  if (!StoreMedium::Get().Write(*_file, Dump(kept), &error)) {
    Log::Error(_tag + ": could not save: " + error);
    // The bad entries are still in the file, so the store counts as changed and the next Save
    // writes even if no value was set.
    _changed = true;
  }
}

namespace {

// The number an entry stands for: itself, or an object entry's "value".
std::optional<int> NumberOf(const nlohmann::json& entry) {
  // Both 7 and {"value": 7} give 7; an object without "value" gives nullopt.
  if (entry.is_object()) {
    const auto it = entry.find("value");
    return it == entry.end() ? std::nullopt : PrefsFile::ToInt(*it);
  }
  return PrefsFile::ToInt(entry);
}

}  // namespace

bool PrefsFile::Save(const std::function<nlohmann::json()>& build,
                     const std::function<void(const nlohmann::json&)>& adopt) {
  // Comes before the check for changes, so a store with a problem reports false even when there is
  // nothing to write.
  if (!_problem.empty()) {
    if (_stuck && _changed) {
      Log::Error(_tag + ": not saving over " + _file->string() +
                 ", a damaged file that could not be kept aside");
    }
    return false;
  }
  // A store that is in memory by choice has no file to miss, so this counts as success.
  if (!_file || !_changed) {
    _changed = false;
    return true;
  }
  StoreMedium& medium = StoreMedium::Get();
  nlohmann::json object = build();
  bool merged = false;
  // Reading just before writing picks up what other runs saved since Open. After a Changed()
  // without a key there is no list of entries to merge by, so the object is written as built.
  if (medium.SharedWithOtherRuns() && !_whole) {
    const StoreMedium::Loaded now = medium.Read(*_file, false);
    nlohmann::json theirs =
        now.status == StoreMedium::Status::Ok
            ? nlohmann::json::parse(now.content, nullptr, /*allow_exceptions=*/false)
            : nlohmann::json();
    // If the file is missing, unreadable or not an object, there is nothing to merge with and this
    // run's whole object is written.
    if (theirs.is_object()) {
      for (const std::string& key : _changedKeys) {
        const auto mine = object.find(key);
        // Changed but no longer present means removed here. The removal also applies to a key
        // named through KeepHighest, as this comes first.
        if (mine == object.end()) {
          theirs.erase(key);
          continue;
        }
        const auto other = theirs.find(key);
        if (other != theirs.end() && _highest.count(key) != 0) {
          const std::optional<int> a = NumberOf(*mine), b = NumberOf(*other);
          // With 120 here and 150 in the file, 150 stays, and `adopt` then brings it into this
          // store. If either side holds no number, this run's entry wins.
          if (a && b && *b > *a) continue;
        }
        theirs[key] = *mine;
      }
      object = std::move(theirs);
      merged = true;
    }
  }
  std::string error;
  if (!medium.Write(*_file, Dump(object), &error)) {
    Log::Error(_tag + ": could not save: " + error);
    // The changed keys stay recorded, so the next Save tries the same changes again.
    return false;
  }
  _changed = false;
  _changedKeys.clear();
  _whole = false;
  // Needed only after a merge; otherwise the store already holds exactly what was written.
  if (merged && adopt) adopt(object);
  return true;
}

// Needs `_file` to be set. Logs one line either way, so callers add none; after false they set
// `_stuck`, which makes Save explain its refusal.
bool PrefsFile::KeepAside(std::string_view reason, bool leaveInPlace) {
  std::string error;
  const std::optional<std::string> aside =
      StoreMedium::Get().KeepAside(*_file, leaveInPlace, &error);
  if (!aside) {
    Log::Error(std::string(reason) + "; could not keep it aside (" + error +
               "), so it will not be saved over");
    return false;
  }
  Log::Error(std::string(reason) + "; kept it as " + *aside);
  return true;
}

std::optional<int> PrefsFile::ToInt(const nlohmann::json& value) {
  constexpr std::int64_t kMin = std::numeric_limits<int>::min();
  constexpr std::int64_t kMax = std::numeric_limits<int>::max();
  // The library's is_number_integer also holds for unsigned values, so these come first. Read as
  // signed, 18446744073709551615 would turn into -1 and pass the range check.
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n <= static_cast<std::uint64_t>(kMax)) return static_cast<int>(n);
  } else if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    if (n >= kMin && n <= kMax) return static_cast<int>(n);
  }
  return std::nullopt;
}

// Decodes each sequence to its code point and checks that. Bytes C3 A9 give (3 << 6) | 0x29 =
// 0xE9, which is accepted. An empty text is valid.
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
    // A sequence cut off by the end of the text is invalid; this also keeps the loop below inside
    // the text.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Refuses overlong forms (C0 80 decodes to 0, below 0x80), values beyond Unicode's last code
    // point, and surrogates (ED A0 80 decodes to 0xD800).
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::string PrefsFile::Quote(std::string_view key) {
  constexpr std::size_t kShown = 64;
  std::string out = "'";
  // The limit counts bytes of the key, not of the output, where an escaped byte takes four
  // characters.
  for (std::size_t i = 0; i < key.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(key[i]);
    // Backslash and quote are escaped too, so the shown text has one reading; a newline becomes
    // \x0a and cannot break the log line.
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
  // Seven keys give the first five and " and 2 more".
  if (keys.size() > kListed) out += " and " + std::to_string(keys.size() - kListed) + " more";
  return out;
}

std::string PrefsFile::Dump(const nlohmann::json& object) {
  // Indented by two spaces, with non-ASCII text kept as it is. Invalid UTF-8 is replaced by
  // U+FFFD; the library's default would throw in the middle of a save.
  return object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace eng
