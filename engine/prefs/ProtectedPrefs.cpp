#include "engine/prefs/ProtectedPrefs.h"

#include <sodium.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/PrefsFile.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

std::string ToHex(const unsigned char* bytes, std::size_t n) {
  std::string hex(n * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, n);
  hex.resize(n * 2);
  return hex;
}

std::optional<std::string> FromHex(std::string_view hex, std::size_t bytes) {
  std::string out(bytes, '\0');
  std::size_t written = 0;
  const char* end = nullptr;
  if (hex.size() != bytes * 2 ||
      sodium_hex2bin(reinterpret_cast<unsigned char*>(out.data()), bytes, hex.data(), hex.size(),
                     nullptr, &written, &end) != 0 ||
      written != bytes || end != hex.data() + hex.size()) {
    return std::nullopt;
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
  const std::string m = Message(key, value);
  unsigned char tag[crypto_auth_BYTES];
  crypto_auth(tag, reinterpret_cast<const unsigned char*>(m.data()), m.size(),
              reinterpret_cast<const unsigned char*>(macKey.data()));
  return ToHex(tag, sizeof tag);
}

bool Verify(const std::string& macKey, std::string_view key, int value, std::string_view hex) {
  const std::optional<std::string> tag = FromHex(hex, crypto_auth_BYTES);
  if (!tag) return false;
  const std::string m = Message(key, value);
  return crypto_auth_verify(reinterpret_cast<const unsigned char*>(tag->data()),
                            reinterpret_cast<const unsigned char*>(m.data()), m.size(),
                            reinterpret_cast<const unsigned char*>(macKey.data())) == 0;
}

// Reads the key, or makes one when there is none. Empty: no usable key (logged).
std::string LoadOrMakeKey(const fs::path& keyFile) {
  if (sodium_init() < 0) {
    Log::Error("prefs: the crypto library could not start; protected values stay in memory");
    return {};
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string error;
    bool missing = false;
    if (const std::optional<std::string> text = AtomicFile::Read(keyFile, &error, &missing)) {
      std::string_view hex(*text);
      while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) hex.remove_suffix(1);
      if (std::optional<std::string> key = FromHex(hex, crypto_auth_KEYBYTES)) return *key;
      if (!PrefsFile::KeepAside(keyFile, LogLevel::Error,
                                "prefs: the key file " + keyFile.string() + " is damaged")) {
        return {};
      }
    } else if (!missing) {
      Log::Error("prefs: could not read the key file: " + error);
      return {};
    }
    unsigned char raw[crypto_auth_KEYBYTES];
    crypto_auth_keygen(raw);
    const std::string hex = ToHex(raw, sizeof raw) + "\n";
    sodium_memzero(raw, sizeof raw);
    switch (AtomicFile::CreateNew(keyFile, hex, &error)) {
      case AtomicFile::CreateResult::Created:
        return *FromHex(std::string_view(hex).substr(0, hex.size() - 1), crypto_auth_KEYBYTES);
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
