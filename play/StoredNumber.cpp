/*
 * Reads whole numbers from the plain prefs within the caller's range, and logs a bad value once
 * instead of on every read. Peek looks the key up and words the problem; Read hands that to
 * Report, or calls Clear when the value is good or absent, so that a problem which returns later
 * is logged again.
 */
#include "play/StoredNumber.h"

#include <map>
#include <variant>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace {

// The problem last reported for each subject, so that a frame loop reading a bad value
// says so once.
std::map<std::string, std::string, std::less<>>& Reported() {
  static std::map<std::string, std::string, std::less<>> reported;
  return reported;
}

std::string Describe(const eng::PlainPrefs::Value& v) {
  if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&v)) return "the fraction " + std::to_string(*f);
  return "the text \"" + std::get<std::string>(v) + "\"";
}

}  // namespace

// An absent key gives nullopt and leaves problem untouched, which is how Read tells it from a bad
// value; problem must therefore be empty on entry.
std::optional<int32_t> StoredNumber::Peek(std::string_view key, int32_t lo, int32_t hi,
                                          std::string& problem) {
  const auto& values = eng::Prefs::plain().values();
  const auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  if (const int* n = std::get_if<int>(&it->second); n && *n >= lo && *n <= hi) return *n;
  problem = std::string(key) + " holds " + Describe(it->second) + ", not a whole number from " +
            std::to_string(lo) + " to " + std::to_string(hi);
  return std::nullopt;
}

void StoredNumber::Report(std::string_view subject, const std::string& problem) {
  auto [it, added] = Reported().try_emplace(std::string(subject), problem);
  // Only the same wording is silenced: a bad value that changes from 12 to 13 is logged again.
  if (!added && it->second == problem) return;
  it->second = problem;
  eng::Log::Error("prefs: " + problem + "; the default is used");
}

void StoredNumber::Clear(std::string_view subject) {
  if (auto it = Reported().find(subject); it != Reported().end()) Reported().erase(it);
}

// On false, value keeps what the caller put in it.
bool StoredNumber::Read(std::string_view key, int32_t lo, int32_t hi, int32_t& value) {
  std::string problem;
  if (const std::optional<int32_t> v = Peek(key, lo, hi, problem)) {
    Clear(key);
    value = *v;
    return true;
  }
  if (problem.empty()) {
    Clear(key);
  } else {
    Report(key, problem);
  }
  return false;
}

int32_t StoredNumber::ReadOr(std::string_view key, int32_t lo, int32_t hi, int32_t defaultValue) {
  int32_t v = defaultValue;
  return Read(key, lo, hi, v) ? v : defaultValue;
}

void StoredNumber::Write(std::string_view key, int32_t value) {
  eng::Prefs::plain().SetInt(key, value);
}

void StoredNumber::Save() { eng::Prefs::plain().Save(); }

void StoredNumber::ForgetReports() { Reported().clear(); }
