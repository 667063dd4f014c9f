// The keyed MAC in the browser: the page loads libsodium's own JS/wasm build (the global
// `sodium`, ready before the game starts), so tags match the ones the native build makes.
#include <emscripten.h>

#include <cstdint>

#include "engine/prefs/KeyedMac.h"

// clang-format off
EM_JS(int, bp_mac_ready, (), {
  return typeof sodium === "object" && sodium !== null &&
         typeof sodium.crypto_auth === "function" ? 1 : 0;
});

// Returns 1 only once the whole key is in `out`, a byte offset into the wasm heap. A throw from
// sodium becomes 0, so the C++ caller sees a plain failure.
EM_JS(int, bp_mac_keygen, (uint8_t * out, int length), {
  try {
    const key = sodium.crypto_auth_keygen();
    // HEAPU8.set copies the whole array whatever the size of the buffer at `out`, so a key of
    // another length has to be turned away first.
    if (key.length !== length) return 0;
    HEAPU8.set(key, out);
    // The key now lives in the wasm heap; this clears the JS copy, which would otherwise linger
    // until collected.
    sodium.memzero(key);
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, bp_mac_tag,
      (const uint8_t* key, int keyLength, const uint8_t* message, int messageLength, uint8_t* out),
      {
        try {
          // Pointers index HEAPU8 directly and slice excludes its end: a 5-byte message at 1000 is
          // bytes 1000 to 1004.
          const tag = sodium.crypto_auth(HEAPU8.slice(message, message + messageLength),
                                         HEAPU8.slice(key, key + keyLength));
          HEAPU8.set(tag, out);
          return 1;
        } catch (e) {
          return 0;
        }
      });

// A mismatch and a throw both give 0, so an error can't pass for a match.
EM_JS(int, bp_mac_verify,
      (const uint8_t* key, int keyLength, const uint8_t* message, int messageLength,
       const uint8_t* tag, int tagLength),
      {
        try {
          return sodium.crypto_auth_verify(HEAPU8.slice(tag, tag + tagLength),
                                           HEAPU8.slice(message, message + messageLength),
                                           HEAPU8.slice(key, key + keyLength))
                     ? 1
                     : 0;
        } catch (e) {
          return 0;
        }
      });
// clang-format on

namespace eng {

namespace {

// The view needn't end in a NUL, so callers pass its size alongside.
const uint8_t* Bytes(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace

// Loads nothing, only reports whether the page's sodium is there.
bool KeyedMac::Start() { return bp_mac_ready() != 0; }

// Empty on failure; Tag and Verify turn such a key away by its size.
std::string KeyedMac::NewKey() {
  std::string key(kKeyBytes, '\0');
  if (!bp_mac_keygen(reinterpret_cast<uint8_t*>(key.data()), static_cast<int>(kKeyBytes))) {
    return {};
  }
  return key;
}

std::string KeyedMac::Tag(std::string_view key, std::string_view message) {
  if (key.size() != kKeyBytes) return {};
  std::string tag(kTagBytes, '\0');
  if (!bp_mac_tag(Bytes(key), static_cast<int>(key.size()), Bytes(message),
                  static_cast<int>(message.size()), reinterpret_cast<uint8_t*>(tag.data()))) {
    return {};
  }
  return tag;
}

bool KeyedMac::Verify(std::string_view key, std::string_view message, std::string_view tag) {
  if (key.size() != kKeyBytes || tag.size() != kTagBytes) return false;
  return bp_mac_verify(Bytes(key), static_cast<int>(key.size()), Bytes(message),
                       static_cast<int>(message.size()), Bytes(tag),
                       static_cast<int>(tag.size())) != 0;
}

void KeyedMac::Wipe(std::string& secret) {
  // Volatile keeps the compiler from dropping these writes as dead stores.
  volatile char* p = secret.data();
  for (std::size_t i = 0; i < secret.size(); ++i) p[i] = 0;
  // Must follow the loop: clearing first would make size() 0 and nothing would be overwritten.
  secret.clear();
}

}  // namespace eng
