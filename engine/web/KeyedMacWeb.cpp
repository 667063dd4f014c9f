// The keyed MAC in the browser: Web Crypto's HMAC-SHA-512, cut to its first 32 bytes, which is
// the tag libsodium's crypto_auth makes natively. Web Crypto answers with promises, so tags
// are computed ahead (Prepare) and kept by key and message; Tag and Verify only read what is
// known, and a message whose tag is not known yet verifies as false.
#include <emscripten.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/prefs/KeyedMac.h"

namespace {

std::vector<std::function<void()>>& Waiting() {
  static std::vector<std::function<void()>> waiting;
  return waiting;
}

}  // namespace

// Called by the page's side when the last prepared tag is known (or failed).
extern "C" EMSCRIPTEN_KEEPALIVE void bp_mac_settled() {
  std::vector<std::function<void()>> run;
  run.swap(Waiting());
  for (auto& done : run) done();
}

// clang-format off
// Tags by key and message (hex), the keys imported once, and how many are being computed.
// The oldest tags are forgotten past a bound: they were of values since replaced.
EM_JS(int, bp_mac_start, (), {
  if (!Module["bpMac"]) {
    const subtle = typeof crypto === "object" && crypto && crypto.subtle;
    if (!subtle || typeof subtle.sign !== "function") return 0;
    Module["bpMac"] = {
      keys: new Map(), tags: new Map(), pending: 0, limit: 4096,
      hex: (bytes) => Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join(""),
    };
  }
  return 1;
});

EM_JS(int, bp_mac_keygen, (uint8_t * out, int length), {
  try {
    const key = new Uint8Array(length);
    crypto.getRandomValues(key);
    HEAPU8.set(key, out);
    key.fill(0);
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, bp_mac_pending, (), { return Module["bpMac"] ? Module["bpMac"].pending : 0; });

EM_JS(void, bp_mac_prepare,
      (const uint8_t* key, int keyLength, const uint8_t* message, int messageLength), {
  const mac = Module["bpMac"];
  if (!mac) return;
  const keyBytes = HEAPU8.slice(key, key + keyLength);
  const text = HEAPU8.slice(message, message + messageLength);
  const keyId = mac.hex(keyBytes);
  const id = keyId + ":" + mac.hex(text);
  if (mac.tags.has(id)) return;
  mac.tags.set(id, null);  // being computed
  mac.pending++;
  let imported = mac.keys.get(keyId);
  if (!imported) {
    imported = crypto.subtle.importKey("raw", keyBytes, { name: "HMAC", hash: "SHA-512" }, false,
                                       ["sign"]);
    mac.keys.set(keyId, imported);
  }
  keyBytes.fill(0);
  imported
    .then((k) => crypto.subtle.sign("HMAC", k, text))
    .then((signature) => {
      mac.tags.set(id, new Uint8Array(signature, 0, 32));
      while (mac.tags.size > mac.limit) mac.tags.delete(mac.tags.keys().next().value);
    })
    .catch((e) => {
      mac.tags.delete(id);
      console.error("prefs: the browser could not compute a MAC (" + e + ")");
    })
    .finally(() => {
      if (--mac.pending === 0) Module["_bp_mac_settled"]();
    });
});

// 1 with the tag copied to `out`, 0 when it is not known (yet).
EM_JS(int, bp_mac_tag,
      (const uint8_t* key, int keyLength, const uint8_t* message, int messageLength, uint8_t* out), {
  const mac = Module["bpMac"];
  if (!mac) return 0;
  const id = mac.hex(HEAPU8.subarray(key, key + keyLength)) + ":" +
             mac.hex(HEAPU8.subarray(message, message + messageLength));
  const tag = mac.tags.get(id);
  if (!tag) return 0;
  HEAPU8.set(tag, out);
  return 1;
});

EM_JS(int, bp_mac_verify,
      (const uint8_t* key, int keyLength, const uint8_t* message, int messageLength,
       const uint8_t* tag, int tagLength), {
  const mac = Module["bpMac"];
  if (!mac) return 0;
  const id = mac.hex(HEAPU8.subarray(key, key + keyLength)) + ":" +
             mac.hex(HEAPU8.subarray(message, message + messageLength));
  const known = mac.tags.get(id);
  if (!known || known.length !== tagLength) return 0;
  let differ = 0;
  for (let i = 0; i < tagLength; ++i) differ |= known[i] ^ HEAPU8[tag + i];
  return differ === 0 ? 1 : 0;
});
// clang-format on

namespace eng {

namespace {

// The view needn't end in a NUL, so callers pass its size alongside.
const uint8_t* Bytes(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace

bool KeyedMac::Start() { return bp_mac_start() != 0; }

// Empty on failure; Tag and Verify turn such a key away by its size.
std::string KeyedMac::NewKey() {
  std::string key(kKeyBytes, '\0');
  if (!bp_mac_keygen(reinterpret_cast<uint8_t*>(key.data()), static_cast<int>(kKeyBytes))) {
    return {};
  }
  return key;
}

void KeyedMac::Prepare(std::string_view key, std::string_view message) {
  if (key.size() != kKeyBytes || !Start()) return;
  bp_mac_prepare(Bytes(key), static_cast<int>(key.size()), Bytes(message),
                 static_cast<int>(message.size()));
}

bool KeyedMac::Ready() { return bp_mac_pending() == 0; }

void KeyedMac::WhenReady(std::function<void()> done) {
  if (!done) return;
  if (Ready()) {
    done();
    return;
  }
  Waiting().push_back(std::move(done));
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
