#include "play/StoredNumber.h"

#include <map>
#include <string>
#include <variant>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace {

// The bad value last reported for each key, so that a frame loop reading it says so once.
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

bool StoredNumber::Read(std::string_view key, int32_t lo, int32_t hi, int32_t& value) {
  const auto& values = eng::Prefs::plain().values();
  const auto it = values.find(key);
  if (it == values.end()) return false;
  const int* n = std::get_if<int>(&it->second);
  if (n && *n >= lo && *n <= hi) {
    if (auto r = Reported().find(key); r != Reported().end()) Reported().erase(r);
    value = *n;
    return true;
  }
  const std::string what = Describe(it->second);
  auto [r, added] = Reported().try_emplace(std::string(key), what);
  if (added || r->second != what) {
    r->second = what;
    eng::Log::Error("prefs: " + std::string(key) + " holds " + what + ", not a whole number from " +
                    std::to_string(lo) + " to " + std::to_string(hi) + "; the default is used");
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
