/*
 * Keeps typed values in a map and converts them to and from the JSON object that PrefsFile reads
 * and writes. Open fills the map, and the getters and setters then work on it alone. A setter that
 * really changes something reports the key to PrefsFile, which uses these reports in Save to
 * decide what has to be written. The type of a number follows from its JSON form: 2 reads as an
 * int, 2.0 as a float.
 */
#include "engine/prefs/PlainPrefs.h"

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsFile.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

// A stored value of a known type: whole numbers that fit an int, finite floats, strings.
bool ReadValue(const nlohmann::json& v, PlainPrefs::Value& out) {
  if (v.is_number_integer() || v.is_number_unsigned()) {
    // A whole number outside the int range is rejected, not turned into a float: 3000000000 fails
    // here.
    const std::optional<int> n = PrefsFile::ToInt(v);
    if (n) out = *n;
    return n.has_value();
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // The bound lies just under the largest float, so the cast below cannot overflow; 1e39 is
    // rejected.
    if (!std::isfinite(d) || std::fabs(d) > 3.4e38) return false;
    out = static_cast<float>(d);
    return true;
  }
  if (v.is_string()) {
    out = v.get<std::string>();
    return true;
  }
  return false;
}

}  // namespace

void PlainPrefs::Open(std::optional<fs::path> file) {
  _values.clear();
  nlohmann::json object = _file.Open(std::move(file));
  std::vector<std::string> rejected;
  for (auto it = object.begin(); it != object.end(); ++it) {
    // `_values[...]` creates the entry before ReadValue fills it, so a failed read leaves a
    // default value behind that has to be erased again.
    if (!PrefsFile::IsValidKey(it.key()) || !ReadValue(it.value(), _values[it.key()])) {
      _values.erase(it.key());
      rejected.push_back(it.key());
    }
  }
  if (rejected.empty()) return;
  // Erased only now, because removing entries inside the loop above would invalidate its iterator.
  for (const std::string& key : rejected) object.erase(key);
  _file.Reject(object, rejected, "holds values of no known type");
}

int PlainPrefs::GetInt(std::string_view key, int defaultValue) const {
  const auto it = _values.find(key);
  if (it == _values.end()) return defaultValue;
  // There is no conversion between types: a key that holds a float or a string gives the default
  // here, just as a missing one does.
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return defaultValue;
}

float PlainPrefs::GetFloat(std::string_view key, float defaultValue) const {
  const auto it = _values.find(key);
  if (it == _values.end()) return defaultValue;
  if (const float* v = std::get_if<float>(&it->second)) return *v;
  return defaultValue;
}

std::string PlainPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto it = _values.find(key);
  if (it != _values.end()) {
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  }
  return std::string(defaultValue);
}

namespace {

// JSON holds only valid UTF-8; a key or text that is not would make the file unreadable.
bool Acceptable(std::string_view key) {
  if (PrefsFile::IsValidKey(key)) return true;
  Log::Error("prefs: refused key " + PrefsFile::Quote(key) + " (not valid UTF-8)");
  return false;
}

}  // namespace

bool PlainPrefs::SetInt(std::string_view key, int value) {
  if (!Acceptable(key)) return false;
  // try_emplace leaves an existing entry untouched, so the old value can still be compared.
  // Setting an equal value of the same type reports no change and causes no write.
  auto [it, added] = _values.try_emplace(std::string(key), value);
  if (!added) {
    if (const int* old = std::get_if<int>(&it->second); old != nullptr && *old == value) {
      return true;
    }
    // Also reached when the key held another type; the new value then replaces the type as well.
    it->second = value;
  }
  _file.Changed(std::string(key));
  return true;
}

bool PlainPrefs::SetFloat(std::string_view key, float value) {
  if (!Acceptable(key)) return false;
  // JSON has no NaN or infinity: the library would write null, which ReadValue rejects at the next
  // Open.
  if (!std::isfinite(value)) {
    Log::Error("prefs: refused a non-finite value for " + PrefsFile::Quote(key));
    return false;
  }
  auto [it, added] = _values.try_emplace(std::string(key), value);
  if (!added) {
    if (const float* old = std::get_if<float>(&it->second); old != nullptr && *old == value) {
      return true;
    }
    it->second = value;
  }
  _file.Changed(std::string(key));
  return true;
}

bool PlainPrefs::SetString(std::string_view key, std::string_view value) {
  if (!Acceptable(key)) return false;
  // The text is checked before the map is touched, so a refused value leaves the old one in place.
  if (!PrefsFile::IsValidText(value)) {
    Log::Error("prefs: refused a text that is not valid UTF-8 for " + PrefsFile::Quote(key));
    return false;
  }
  auto [it, added] = _values.try_emplace(std::string(key), std::string(value));
  if (!added) {
    if (const std::string* old = std::get_if<std::string>(&it->second);
        old != nullptr && *old == value) {
      return true;
    }
    it->second = std::string(value);
  }
  _file.Changed(std::string(key));
  return true;
}

bool PlainPrefs::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void PlainPrefs::DeleteKey(std::string_view key) {
  const auto it = _values.find(key);
  // Removing a missing key is no change and causes no write.
  if (it == _values.end()) return;
  _values.erase(it);
  // The key is reported although it is gone: a merging save finds it among the changed keys but
  // not in the built object, and so removes it from the file too.
  _file.Changed(std::string(key));
}

bool PlainPrefs::Save() {
  return _file.Save(
      [this] {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [key, value] : _values) {
          // Each alternative is stored as its own JSON type, which is what lets ReadValue tell
          // them apart later.
          std::visit([&object, &key = key](const auto& v) { object[key] = v; }, value);
        }
        return object;
      },
      [this](const nlohmann::json& merged) {
        // What other tabs stored joins this one's values; entries of no known type stay out.
        _values.clear();
        // Entries that do not fit are dropped from memory only; unlike Open, this does not call
        // Reject, and the file just written keeps them.
        for (auto it = merged.begin(); it != merged.end(); ++it) {
          if (!PrefsFile::IsValidKey(it.key()) || !ReadValue(it.value(), _values[it.key()])) {
            _values.erase(it.key());
          }
        }
      });
}

}  // namespace eng
