#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

// The protected store's keyed MAC: HMAC-SHA-512 cut to 256 bits, as libsodium's crypto_auth
// computes it. Natively it is libsodium itself; in the browser the browser's own Web Crypto,
// which makes the same tags, so that a value stored by one build checks in the other.
//
// Web Crypto only answers later, so there Tag and Verify know only the messages given to
// Prepare once their computation has finished: an unprepared or unfinished message has no tag
// and verifies as false, never as true. Natively every message is known at once (Prepare does
// nothing, Ready is always true).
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
  // Starts computing the tag of `message` under `key`.
  static void Prepare(std::string_view key, std::string_view message);
  // True when no prepared tag is still being computed.
  static bool Ready();
  // Runs `done` once Ready holds: at once when it does, else when the last tag is known.
  static void WhenReady(std::function<void()> done);
  // Overwrites `secret` so that a key does not outlive its use in freed memory.
  static void Wipe(std::string& secret);
};

}  // namespace eng
