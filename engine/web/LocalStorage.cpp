#include "engine/web/LocalStorage.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
// Reaching window.localStorage itself throws where the player has turned site storage off.
EM_JS(int, bp_storage_available, (), {
  try {
    const s = window.localStorage;
    s.getItem("blockpop/");
    return 1;
  } catch (e) {
    return 0;
  }
});

// A malloc'd UTF-8 copy of the entry (the caller frees it), or 0 when there is none.
EM_JS(char*, bp_storage_get, (const char* key), {
  try {
    const v = window.localStorage.getItem(UTF8ToString(key));
    if (v === null) return 0;
    const n = lengthBytesUTF8(v) + 1;
    const p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  } catch (e) {
    return 0;
  }
});

// 0 stored, 1 the storage is full, 2 refused for another reason.
EM_JS(int, bp_storage_set, (const char* key, const char* value, int length), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value, length));
    return 0;
  } catch (e) {
    const full = e && (e.name === "QuotaExceededError" || e.name === "NS_ERROR_DOM_QUOTA_REACHED" ||
                       e.code === 22 || e.code === 1014);
    return full ? 1 : 2;
  }
});

EM_JS(void, bp_storage_remove, (const char* key), {
  try {
    window.localStorage.removeItem(UTF8ToString(key));
  } catch (e) {
  }
});
// clang-format on

namespace eng {

bool LocalStorage::Available() { return bp_storage_available() != 0; }

std::optional<std::string> LocalStorage::Get(const std::string& key) {
  char* text = bp_storage_get(key.c_str());
  if (text == nullptr) return std::nullopt;
  std::string value(text);
  std::free(text);
  return value;
}

KeyValueFiles::Storage::Result LocalStorage::Set(const std::string& key, std::string_view value) {
  const std::string copy(value);  // UTF8ToString stops at a NUL; the stores write text only
  switch (bp_storage_set(key.c_str(), copy.c_str(), static_cast<int>(copy.size()))) {
    case 0:
      return Result::Ok;
    case 1:
      return Result::Full;
    default:
      return Result::Failed;
  }
}

void LocalStorage::Remove(const std::string& key) { bp_storage_remove(key.c_str()); }

}  // namespace eng
