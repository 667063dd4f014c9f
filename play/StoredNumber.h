#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Whole numbers the play extras keep in the plain store (switches, statistics). A missing
// value reads as absent; one that is no whole number or lies outside its range reads as
// absent too, with one error line for as long as the store keeps that value.
class StoredNumber {
 public:
  // True with `value` set when the key holds a whole number from lo to hi.
  static bool Read(std::string_view key, int32_t lo, int32_t hi, int32_t& value);
  static int32_t ReadOr(std::string_view key, int32_t lo, int32_t hi, int32_t defaultValue);
  // The same without the error line: nullopt when absent or bad, and then, for a bad value,
  // what is wrong with it in `problem`.
  static std::optional<int32_t> Peek(std::string_view key, int32_t lo, int32_t hi,
                                     std::string& problem);
  // Writes `problem` as an error line unless it is the one last written for `subject`.
  static void Report(std::string_view subject, const std::string& problem);
  // `subject` reads well again: its next problem is reported.
  static void Clear(std::string_view subject);

  static void Write(std::string_view key, int32_t value);
  // Writes the plain store's file (an error line when it cannot).
  static void Save();
  // Forgets which bad values were reported, as a new process has.
  static void ForgetReports();
};
