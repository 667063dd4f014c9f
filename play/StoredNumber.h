#pragma once

#include <cstdint>
#include <string_view>

// Whole numbers the play extras keep in the plain store (switches, statistics). A missing
// value reads as absent; one that is no whole number or lies outside its range reads as
// absent too, with one error line for as long as the store keeps that value.
class StoredNumber {
 public:
  // True with `value` set when the key holds a whole number from lo to hi.
  static bool Read(std::string_view key, int32_t lo, int32_t hi, int32_t& value);
  static int32_t ReadOr(std::string_view key, int32_t lo, int32_t hi, int32_t defaultValue);
  static void Write(std::string_view key, int32_t value);
  // Writes the plain store's file (an error line when it cannot).
  static void Save();
  // Forgets which bad values were reported, as a new process has.
  static void ForgetReports();
};
