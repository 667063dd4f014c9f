/*
 * Keeps named integers in a JSON store where each value carries a MAC over its key name and
 * number. Open obtains the MAC key first, then admits into _values the entries that pass Checked
 * and hands the rest to _file.Reject. SetInt and DeleteKey change _values and report the key to
 * _file; Save builds the tagged entries anew and passes them on, and TakeMerged replaces _values
 * with what the save found stored. A tag may not be known when it is asked for, so Prepare
 * requests it early and SaveWhenReady puts the write off until KeyedMac calls back. An empty _key
 * marks memory-only mode throughout.
 */
#include "engine/prefs/ProtectedPrefs.h"

#include <memory>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/KeyedMac.h"
#include "engine/prefs/StoreMedium.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // char may be signed, and a negative value would index outside kDigits. Byte 0xA7 gives
    // kDigits[10] and kDigits[7], so "a7".
    const auto b = static_cast<unsigned char>(c);
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 0xF]);
  }
  return hex;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Exactly `bytes` bytes written as hex digits, nothing else.
std::optional<std::string> FromHex(std::string_view hex, std::size_t bytes) {
  // The exact length is checked first, so the loop can read two digits per byte without a bounds
  // check: 2 bytes need exactly 4 digits.
  if (hex.size() != bytes * 2) return std::nullopt;
  std::string out(bytes, '\0');
  for (std::size_t i = 0; i < bytes; ++i) {
    const int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // The digits 'a' and '7' give 10 << 4 | 7 = 167, the byte 0xA7.
    out[i] = static_cast<char>(hi << 4 | lo);
  }
  return out;
}

// The value is bound to its key, so a value can't be moved to another key either.
std::string Message(std::string_view key, int value) {
  std::string m(key);
  // The zero byte marks where the key ends. Without it key "a1" with value 2 and key "a" with
  // value 12 would both give "a12" and share a tag.
  m.push_back('\0');
  m += std::to_string(value);
  return m;
}

// An empty tag gives an empty string here, which Save takes to mean that the tag is not known.
std::string Mac(const std::string& macKey, std::string_view key, int value) {
  return ToHex(KeyedMac::Tag(macKey, Message(key, value)));
}

bool Verify(const std::string& macKey, std::string_view key, int value, std::string_view hex) {
  const std::optional<std::string> tag = FromHex(hex, KeyedMac::kTagBytes);
  // Text that does not decode to a whole tag fails before any MAC is asked for.
  return tag && KeyedMac::Verify(macKey, Message(key, value), *tag);
}

// Reads the key, or makes one when there is none. Empty: no usable key (logged, and `problem`
// says why).
std::string LoadOrMakeKey(const fs::path& keyFile, std::string* problem) {
  if (!KeyedMac::Start()) {
    *problem = "the crypto library could not start";
    Log::Error("prefs: " + *problem + "; protected values stay in memory");
    return {};
  }
  StoreMedium& medium = StoreMedium::Get();
  // The second round is for losing the race to create the file: CreateNew answers Exists, and the
  // next Read should find the other process's key.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string error;
    const StoreMedium::Loaded loaded = medium.Read(keyFile, /*secret=*/true);
    if (loaded.tightened) {
      Log::Error("prefs: the key file " + keyFile.string() +
                 " could be read by others; it is owner-only now");
    }
    if (loaded.status == StoreMedium::Status::Ok) {
      std::string_view hex(loaded.content);
      while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) hex.remove_suffix(1);
      // An Ok file whose text does not decode falls through and is treated as damaged below.
      if (std::optional<std::string> key = FromHex(hex, KeyedMac::kKeyBytes)) return *key;
    }
    // The file may still hold the right key. Making another would cause every value tagged under
    // the old one to fail its check.
    if (loaded.status == StoreMedium::Status::Unreadable) {
      *problem = "the key file can't be read (" + loaded.error + ")";
      Log::Error("prefs: " + *problem + "; protected values are kept in memory only");
      return {};
    }
    // What remains is a Damaged file or an Ok one that did not decode. It has to be moved away
    // first, because CreateNew never replaces a file.
    if (loaded.status != StoreMedium::Status::Missing) {
      const std::optional<std::string> aside = medium.KeepAside(keyFile, false, &error);
      if (!aside) {
        *problem = "the key file is damaged and could not be kept aside (" + error + ")";
        Log::Error("prefs: " + *problem + "; protected values are kept in memory only");
        return {};
      }
      Log::Error("prefs: the key file " + keyFile.string() + " is damaged; kept it as " + *aside);
    }
    std::string raw = KeyedMac::NewKey();
    if (raw.size() != KeyedMac::kKeyBytes) {
      *problem = "no random key could be made";
      Log::Error("prefs: " + *problem + "; protected values stay in memory");
      return {};
    }
    std::string hex = ToHex(raw) + "\n";
    KeyedMac::Wipe(raw);
    switch (medium.CreateNew(keyFile, hex, &error)) {
      case StoreMedium::Created::Created:
        // raw was wiped once its hex form existed, so the key is decoded again from the text just
        // stored, less its newline.
        raw = *FromHex(std::string_view(hex).substr(0, hex.size() - 1), KeyedMac::kKeyBytes);
        KeyedMac::Wipe(hex);
        return raw;
      case StoreMedium::Created::Exists:
        // This continues the for loop, not the switch.
        continue;  // another process made one first: use that
      case StoreMedium::Created::Failed:
        *problem = "could not make the key file (" + error + ")";
        Log::Error("prefs: " + *problem + "; protected values are kept in memory only");
        return {};
    }
  }
  *problem = "the key file " + keyFile.string() + " keeps changing";
  Log::Error("prefs: " + *problem + "; not using it");
  return {};
}

// The values of a store file as Open reads them: key, value and mac of each well-formed entry.
template <typename Each>
void ForEachEntry(const nlohmann::json& object, Each each) {
  // Text that failed to parse arrives as a discarded value, which is not an object, so it yields
  // no entries.
  if (!object.is_object()) return;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const nlohmann::json& entry = it.value();
    // The contains tests must come first: operator[] on a const json object requires the key to
    // exist.
    if (!entry.is_object() || !entry.contains("value") || !entry.contains("mac") ||
        !entry["mac"].is_string() || !PrefsFile::IsValidKey(it.key())) {
      continue;
    }
    if (const std::optional<int> value = PrefsFile::ToInt(entry["value"])) {
      each(it.key(), *value, entry["mac"].get<std::string>());
    }
  }
}

}  // namespace

// Reads the key and the store much as Open will, but makes no key and moves no file aside; each
// failure simply returns and is left for Open to report.
void ProtectedPrefs::PrepareChecks(const fs::path& file, const fs::path& keyFile) {
  if (!KeyedMac::Start()) return;
  StoreMedium& medium = StoreMedium::Get();
  const StoreMedium::Loaded key = medium.Read(keyFile, /*secret=*/true);
  if (key.status != StoreMedium::Status::Ok) return;
  std::string_view hex(key.content);
  while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) hex.remove_suffix(1);
  std::optional<std::string> raw = FromHex(hex, KeyedMac::kKeyBytes);
  if (!raw) return;
  const StoreMedium::Loaded store = medium.Read(file, /*secret=*/false);
  if (store.status == StoreMedium::Status::Ok) {
    const nlohmann::json object = nlohmann::json::parse(store.content, nullptr, false);
    // The stored mac is ignored here. Preparing the same Message that Verify builds later is what
    // lets the check in Open find its answer.
    ForEachEntry(object, [&](const std::string& name, int value, const std::string&) {
      KeyedMac::Prepare(*raw, Message(name, value));
    });
  }
  KeyedMac::Wipe(*raw);
}

void ProtectedPrefs::Open(std::optional<fs::path> file, std::optional<fs::path> keyFile) {
  // Cleared before anything can return, so opening again never mixes in values or a key from the
  // previous store.
  _values.clear();
  _key.clear();
  if (!file || !keyFile) {
    _file.Open(std::nullopt);
    return;
  }
  std::string problem;
  _key = LoadOrMakeKey(*keyFile, &problem);
  if (_key.empty()) {
    _file.KeepInMemory(problem);  // the store's file is left as it is
    return;
  }
  nlohmann::json object = _file.Open(std::move(file));
  // Failed keys are gathered first and erased after the loop, since erasing the entry under the
  // iterator would invalidate it. With three entries and one bad mac, _values and object end up
  // with two and failed with one.
  std::vector<std::string> failed;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (const std::optional<int> value = Checked(it.key(), it.value())) {
      _values[it.key()] = *value;
    } else {
      failed.push_back(it.key());
    }
  }
  if (failed.empty()) return;
  for (const std::string& key : failed) object.erase(key);
  _file.Reject(
      object, failed,
      "holds " + std::to_string(failed.size()) + " protected value(s) that failed their check");
}

bool ProtectedPrefs::HasKey(std::string_view key) const {
  return _values.find(key) != _values.end();
}

int ProtectedPrefs::GetInt(std::string_view key, int defaultValue) const {
  const auto it = _values.find(key);
  return it == _values.end() ? defaultValue : it->second;
}

bool ProtectedPrefs::SetInt(std::string_view key, int value) {
  if (!PrefsFile::IsValidKey(key)) {
    Log::Error("prefs: refused key " + PrefsFile::Quote(key) + " (not valid UTF-8)");
    return false;
  }
  // try_emplace leaves an existing value alone, so `added` tells a new key from one that needs
  // comparing.
  auto [it, added] = _values.try_emplace(std::string(key), value);
  if (!added) {
    // Setting the same number again neither asks for a tag nor marks the key as changed.
    if (it->second == value) return true;
    it->second = value;
  }
  // Asked for now so that the tag has a chance to be known by the time Save needs it.
  if (!_key.empty()) KeyedMac::Prepare(_key, Message(key, value));
  _file.Changed(std::string(key));
  return true;
}

void ProtectedPrefs::DeleteKey(std::string_view key) {
  const auto it = _values.find(key);
  if (it == _values.end()) return;
  _values.erase(it);
  _file.Changed(std::string(key));
}

// True can mean that the write is only scheduled; the outcome of that later run is not returned to
// this caller.
bool ProtectedPrefs::Save() {
  if (!_key.empty() && !KeyedMac::Ready()) {
    SaveWhenReady();
    return true;
  }
  nlohmann::json object = nlohmann::json::object();
  bool missing = false;
  for (const auto& [key, value] : _values) {
    std::string mac = Mac(_key, key, value);
    // Without a key an empty mac is accepted, so memory-only mode never waits for tags.
    if (mac.empty() && !_key.empty()) {
      // Not known yet where the MAC answers later (forgotten, or never asked for): asked for
      // once more before giving up.
      if (_retried) {
        // A value written without its tag would fail its check on the next start.
        Log::Error("prefs: no MAC could be made for " + PrefsFile::Quote(key) + "; not saving");
        // Reset so that the next Save gets its own second try.
        _retried = false;
        return false;
      }
      KeyedMac::Prepare(_key, Message(key, value));
      // The loop goes on, so one pass requests every absent tag. The object built in such a pass
      // is dropped below, never written.
      missing = true;
    }
    object[key] = {{"value", value}, {"mac", std::move(mac)}};
  }
  // With three values and one tag absent, the first pass requests that tag and sets _retried; the
  // second either has all three and writes, or gives up.
  if (missing) {
    _retried = true;
    SaveWhenReady();
    return true;
  }
  _retried = false;
  // The object is moved out, so the first lambda can supply the entries only once.
  return _file.Save([&object] { return std::move(object); },
                    [this](const nlohmann::json& merged) { TakeMerged(merged); });
}

void ProtectedPrefs::TakeMerged(const nlohmann::json& merged) {
  // Values other tabs stored join this one's, each checked as at opening. Where the MAC
  // answers later, a value another tab tagged is checked once its tag is known: until then
  // it is not believed.
  _values.clear();
  // Shared with the callback below, which may run after this function has returned.
  auto pending = std::make_shared<std::vector<std::pair<std::string, nlohmann::json>>>();
  for (auto it = merged.begin(); it != merged.end(); ++it) {
    if (std::optional<int> value = Checked(it.key(), it.value())) {
      _values[it.key()] = *value;
    } else if (it.value().is_object() && it.value().contains("value")) {
      // A failed check can mean a wrong tag or one not yet known. Both are queued, and the second
      // Checked decides.
      if (const std::optional<int> v = PrefsFile::ToInt(it.value()["value"]); v && !_key.empty()) {
        KeyedMac::Prepare(_key, Message(it.key(), *v));
        pending->emplace_back(it.key(), it.value());
      }
    }
  }
  if (pending->empty()) return;
  // The store lives as long as the process.
  KeyedMac::WhenReady([this, pending] {
    for (const auto& [key, entry] : *pending) {
      if (_values.count(key) != 0) continue;  // this run has set it since
      if (std::optional<int> value = Checked(key, entry)) _values[key] = *value;
    }
  });
}

void ProtectedPrefs::SaveWhenReady() {
  // Several saves during one wait share a single callback, which writes the values as they are
  // when it runs.
  if (_saveWaiting) return;
  _saveWaiting = true;
  // The store lives as long as the process.
  KeyedMac::WhenReady([this] {
    // Cleared before Save, which may need to wait again; with the flag still set, SaveWhenReady
    // would return at once and that save would be lost.
    _saveWaiting = false;
    Save();
  });
}

void ProtectedPrefs::KeepHighest(std::string key) { _file.KeepHighest(std::move(key)); }

// Open and TakeMerged both admit values through this check. The number is converted before the MAC
// is verified, because the tag covers its decimal text, not the JSON it was stored as.
std::optional<int> ProtectedPrefs::Checked(const std::string& key,
                                           const nlohmann::json& entry) const {
  if (!entry.is_object() || !entry.contains("value") || !entry.contains("mac") ||
      !entry["mac"].is_string() || !PrefsFile::IsValidKey(key)) {
    return std::nullopt;
  }
  const std::optional<int> value = PrefsFile::ToInt(entry["value"]);
  if (!value || !Verify(_key, key, *value, entry["mac"].get<std::string>())) return std::nullopt;
  return value;
}

}  // namespace eng
