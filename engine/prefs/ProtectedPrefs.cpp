#include "engine/prefs/ProtectedPrefs.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/KeyedMac.h"
#include "engine/prefs/PrefsFile.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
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
  if (hex.size() != bytes * 2) return std::nullopt;
  std::string out(bytes, '\0');
  for (std::size_t i = 0; i < bytes; ++i) {
    const int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<char>(hi << 4 | lo);
  }
  return out;
}

// The value is bound to its key, so a value can't be moved to another key either.
std::string Message(std::string_view key, int value) {
  std::string m(key);
  m.push_back('\0');
  m += std::to_string(value);
  return m;
}

std::string Mac(const std::string& macKey, std::string_view key, int value) {
  return ToHex(KeyedMac::Tag(macKey, Message(key, value)));
}

bool Verify(const std::string& macKey, std::string_view key, int value, std::string_view hex) {
  const std::optional<std::string> tag = FromHex(hex, KeyedMac::kTagBytes);
  return tag && KeyedMac::Verify(macKey, Message(key, value), *tag);
}

// Reads the key, or makes one when there is none. Empty: no usable key (logged).
std::string LoadOrMakeKey(const fs::path& keyFile) {
  if (!KeyedMac::Start()) {
    Log::Error("prefs: the crypto library could not start; protected values stay in memory");
    return {};
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string error;
    bool missing = false;
    if (const std::optional<std::string> text = AtomicFile::Read(keyFile, &error, &missing)) {
      std::string_view hex(*text);
      while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) hex.remove_suffix(1);
      if (std::optional<std::string> key = FromHex(hex, KeyedMac::kKeyBytes)) return *key;
      if (!PrefsFile::KeepAside(keyFile, LogLevel::Error,
                                "prefs: the key file " + keyFile.string() + " is damaged")) {
        return {};
      }
    } else if (!missing) {
      Log::Error("prefs: could not read the key file: " + error);
      return {};
    }
    std::string raw = KeyedMac::NewKey();
    if (raw.size() != KeyedMac::kKeyBytes) {
      Log::Error("prefs: no random key could be made; protected values stay in memory");
      return {};
    }
    std::string hex = ToHex(raw) + "\n";
    KeyedMac::Wipe(raw);
    switch (AtomicFile::CreateNew(keyFile, hex, &error)) {
      case AtomicFile::CreateResult::Created:
        raw = *FromHex(std::string_view(hex).substr(0, hex.size() - 1), KeyedMac::kKeyBytes);
        KeyedMac::Wipe(hex);
        return raw;
      case AtomicFile::CreateResult::Exists:
        continue;  // another process made one first: use that
      case AtomicFile::CreateResult::Failed:
        Log::Error("prefs: could not make the key file: " + error);
        return {};
    }
  }
  Log::Error("prefs: the key file " + keyFile.string() + " keeps changing; not using it");
  return {};
}

}  // namespace

void ProtectedPrefs::Open(std::optional<fs::path> file, std::optional<fs::path> keyFile) {
  _values.clear();
  _dirty = false;
  _stuck = false;
  _key.clear();
  _file.reset();
  _keyFile.reset();
  if (!file || !keyFile) return;
  _key = LoadOrMakeKey(*keyFile);
  if (_key.empty()) return;  // memory only; the file on disk is left as it is
  _file = std::move(file);
  _keyFile = std::move(keyFile);
  AtomicFile::RemoveLeftovers(*_file);
  nlohmann::json object;
  switch (PrefsFile::ReadObject(*_file, &object)) {
    case PrefsFile::Found::Missing:
    case PrefsFile::Found::Damaged:
      return;
    case PrefsFile::Found::Stuck:
      _stuck = true;
      return;
    case PrefsFile::Found::Object:
      break;
  }
  std::vector<std::string> failed;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const nlohmann::json& entry = it.value();
    std::optional<int> value;
    if (entry.is_object() && entry.contains("value") && entry.contains("mac") &&
        entry["mac"].is_string() && PrefsFile::IsValidKey(it.key())) {
      value = PrefsFile::ToInt(entry["value"]);
    }
    if (value && Verify(_key, it.key(), *value, entry["mac"].get<std::string>())) {
      _values[it.key()] = *value;
    } else {
      failed.push_back(it.key());
    }
  }
  if (failed.empty()) return;
  if (PrefsFile::KeepAside(*_file, LogLevel::Error,
                           "prefs: " + std::to_string(failed.size()) + " protected value(s) of " +
                               _file->string() + " failed their check (" +
                               PrefsFile::QuoteList(failed) + ") and read as absent")) {
    _dirty = true;  // the values that passed are written back on save
  } else {
    _stuck = true;
  }
}

bool ProtectedPrefs::HasKey(std::string_view key) const {
  return _values.find(key) != _values.end();
}

int ProtectedPrefs::GetInt(std::string_view key, int defaultValue) const {
  const auto it = _values.find(key);
  return it == _values.end() ? defaultValue : it->second;
}

void ProtectedPrefs::SetInt(std::string_view key, int value) {
  if (!PrefsFile::IsValidKey(key)) {
    Log::Error("prefs: refused key " + PrefsFile::Quote(key) + " (not valid UTF-8)");
    return;
  }
  auto [it, added] = _values.try_emplace(std::string(key), value);
  if (!added) {
    if (it->second == value) return;
    it->second = value;
  }
  _dirty = true;
}

void ProtectedPrefs::DeleteKey(std::string_view key) {
  const auto it = _values.find(key);
  if (it == _values.end()) return;
  _values.erase(it);
  _dirty = true;
}

bool ProtectedPrefs::Save() {
  if (!_file || !_dirty) return true;
  if (_stuck) {
    Log::Error("prefs: not saving over " + _file->string() +
               ", a damaged file that could not be kept aside");
    return false;
  }
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : _values) {
    object[key] = {{"value", value}, {"mac", Mac(_key, key, value)}};
  }
  std::string error;
  if (!AtomicFile::Write(*_file, PrefsFile::Dump(object), &error)) {
    Log::Error("prefs: could not save protected values: " + error);
    return false;
  }
  _dirty = false;
  return true;
}

}  // namespace eng
