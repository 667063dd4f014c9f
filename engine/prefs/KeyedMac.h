#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// The protected store's keyed MAC: HMAC-SHA-512 cut to 256 bits, as libsodium's crypto_auth
// computes it. Natively it is libsodium itself; in the browser the page's build of the same
// library, so that a value stored by one build checks in the other.
class KeyedMac {
 public:
  static constexpr std::size_t kKeyBytes = 32;
  static constexpr std::size_t kTagBytes = 32;

  // False when the crypto library cannot be used; the store then stays in memory.
  static bool Start();
  // kKeyBytes random bytes from the system's secure generator.
  static std::string NewKey();
  // The kTagBytes tag of `message` under `key` (kKeyBytes).
  static std::string Tag(std::string_view key, std::string_view message);
  // True when `tag` is the tag of `message` under `key` (compared in constant time).
  static bool Verify(std::string_view key, std::string_view message, std::string_view tag);
  // Overwrites `secret` so that a key does not outlive its use in freed memory.
  static void Wipe(std::string& secret);
};

}  // namespace eng
