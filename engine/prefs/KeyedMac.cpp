/*
 * Makes and checks message tags with libsodium's secret-key authentication; keys and tags are raw
 * bytes held in strings. Start must succeed before the other calls that use the library. Tags are
 * computed within the call, so there is nothing to prepare and WhenReady runs its callback before
 * it returns.
 */
#include "engine/prefs/KeyedMac.h"

#include <sodium.h>

namespace eng {

static_assert(KeyedMac::kKeyBytes == crypto_auth_KEYBYTES);
static_assert(KeyedMac::kTagBytes == crypto_auth_BYTES);

namespace {

const unsigned char* Bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

// sodium_init gives 1 when it was already done, so a repeated Start also succeeds.
bool KeyedMac::Start() { return sodium_init() >= 0; }

std::string KeyedMac::NewKey() {
  std::string key(kKeyBytes, '\0');
  crypto_auth_keygen(reinterpret_cast<unsigned char*>(key.data()));
  return key;
}

std::string KeyedMac::Tag(std::string_view key, std::string_view message) {
  // A key of the wrong length gives an empty tag, which Verify rejects by its size.
  if (key.size() != kKeyBytes) return {};
  std::string tag(kTagBytes, '\0');
  crypto_auth(reinterpret_cast<unsigned char*>(tag.data()), Bytes(message), message.size(),
              Bytes(key));
  return tag;
}

bool KeyedMac::Verify(std::string_view key, std::string_view message, std::string_view tag) {
  if (key.size() != kKeyBytes || tag.size() != kTagBytes) return false;
  return crypto_auth_verify(Bytes(tag), Bytes(message), message.size(), Bytes(key)) == 0;
}

void KeyedMac::Prepare(std::string_view, std::string_view) {}

bool KeyedMac::Ready() { return true; }

void KeyedMac::WhenReady(std::function<void()> done) {
  if (done) done();
}

void KeyedMac::Wipe(std::string& secret) {
  // Must come before clear(), which sets the size to 0; sodium_memzero is made so that the
  // compiler doesn't drop it.
  if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
  secret.clear();
}

}  // namespace eng
