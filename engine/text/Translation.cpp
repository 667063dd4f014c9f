/*
 * Looks up translated messages, chooses the player's language and formats numbers and
 * placeholders. One process-wide state holds the installed catalogues and a pointer to the one in
 * use; a null pointer stands for English and makes lookups hand back the id itself. Pick and
 * SetLanguage search only what Install has stored, so Install has to come first.
 * EnvironmentLanguages yields a preference list, Pick turns such a list into a code, and
 * SetLanguage makes that code current for Tr, TrCtx and Number.
 */
#include "engine/text/Translation.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace eng::tr {
namespace {

struct State {
  std::vector<Catalogue> catalogues;
  // Points into `catalogues`, so it dangles once that vector is refilled; Install resets it for
  // that reason.
  const Catalogue* current = nullptr;
};

State& Get() {
  static State state;
  return state;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "de_DE.UTF-8@euro" → ("de", "de_de"): the language alone and with its region, lowercase,
// '-' read as '_'.
std::pair<std::string, std::string> Split(std::string_view wanted) {
  const size_t cut = wanted.find_first_of(".@;");
  std::string full = Lower(wanted.substr(0, cut));
  std::replace(full.begin(), full.end(), '-', '_');
  const size_t underscore = full.find('_');
  return {full.substr(0, underscore), full};
}

}  // namespace

void Install(std::span<const Catalogue> catalogues) {
  State& s = Get();
  // The code is copied before the vector is replaced, because `current` points into it. If the new
  // set lacks that code, SetLanguage changes nothing and English stays in use.
  const std::string keep(s.current ? s.current->code : std::string_view{});
  s.catalogues.assign(catalogues.begin(), catalogues.end());
  s.current = nullptr;
  if (!keep.empty()) SetLanguage(keep);
}

std::span<const Catalogue> Catalogues() { return Get().catalogues; }

const Catalogue* Current() { return Get().current; }

bool SetLanguage(std::string_view code) {
  State& s = Get();
  if (code.empty() || code == "en") {
    s.current = nullptr;
    return true;
  }
  for (const Catalogue& c : s.catalogues) {
    // An exact, case-sensitive match, unlike Pick: "pt-br" is refused here, while Pick resolves it
    // to an installed "pt_BR".
    if (c.code == code) {
      s.current = &c;
      return true;
    }
  }
  return false;
}

std::string_view Language() {
  const Catalogue* c = Get().current;
  return c ? c->code : std::string_view("en");
}

std::string_view LanguageTag() {
  const Catalogue* c = Get().current;
  return c ? c->tag : std::string_view("en");
}

std::string EnvironmentLanguages() {
  const auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  std::string locale = env("LC_ALL");
  if (locale.empty()) locale = env("LC_MESSAGES");
  if (locale.empty()) locale = env("LANG");
  if (locale.empty() || locale == "C" || locale.rfind("C.", 0) == 0 || locale == "POSIX") return {};
  const std::string list = env("LANGUAGE");
  // LANGUAGE "fr" with LANG "de_AT.UTF-8" gives "fr:de_AT.UTF-8", so the locale is the last choice
  // Pick tries.
  return list.empty() ? locale : list + ":" + locale;
}

std::string_view Pick(std::string_view preferences) {
  const State& s = Get();
  size_t start = 0;
  while (start <= preferences.size()) {
    size_t end = preferences.find_first_of(":,", start);
    if (end == std::string_view::npos) end = preferences.size();
    const std::string_view item = preferences.substr(start, end - start);
    start = end + 1;
    if (item.empty()) continue;
    const auto [language, full] = Split(item);
    // English has no catalogue to be matched below, so it ends the search here: "fr:en:de" without
    // a French catalogue gives "en" even when German is installed.
    if (language == "en") return "en";
    const Catalogue* sameLanguage = nullptr;
    for (const Catalogue& c : s.catalogues) {
      const auto [cLanguage, cFull] = Split(c.code);
      if (cFull == full) return c.code;
      // The first catalogue of the language is only remembered, since a later one may still match
      // the region exactly.
      if (cLanguage == language && !sameLanguage) sameLanguage = &c;
    }
    if (sameLanguage) return sameLanguage->code;
  }
  return "en";
}

std::string Format(std::string_view pattern,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  std::string out;
  out.reserve(pattern.size() + 16);
  size_t i = 0;
  while (i < pattern.size()) {
    const size_t open = pattern.find('{', i);
    if (open == std::string_view::npos) break;
    const size_t close = pattern.find('}', open + 1);
    if (close == std::string_view::npos) break;
    out.append(pattern.substr(i, open - i));
    const std::string_view name = pattern.substr(open + 1, close - open - 1);
    const auto* v = std::find_if(values.begin(), values.end(),
                                 [&](const auto& kv) { return kv.first == name; });
    if (v != values.end()) {
      out.append(v->second);
    } else {
      out.append(pattern.substr(open, close - open + 1));
    }
    // Scanning resumes in the pattern, after the brace, so braces inside an inserted value are not
    // expanded again.
    i = close + 1;
  }
  out.append(pattern.substr(i));
  return out;
}

bool IsMessage(std::string_view id) {
  if (id.empty()) return false;
  for (const Catalogue& c : Get().catalogues) {
    const Message* end = c.messages + c.count;
    // Binary search, which relies on each catalogue being sorted bytewise by id.
    const Message* at = std::lower_bound(
        c.messages, end, id, [](const Message& m, std::string_view k) { return m.id < k; });
    if (at != end && at->id == id) return true;
  }
  return false;
}

std::string Number(int64_t value) {
  const Catalogue* c = Get().current;
  const std::string_view sep = c ? c->thousands : std::string_view(",");
  const bool negative = value < 0;
  // The magnitude as unsigned, so the smallest value has one too.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits;
  do {
    digits.push_back(static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude > 0);
  std::string out;
  if (negative) out.push_back('-');
  for (size_t i = digits.size(); i-- > 0;) {
    out.push_back(digits[i]);
    // `i` counts the digits still to come, so 1234567 gets a separator after the 1 and after the
    // 4: "1,234,567".
    if (i > 0 && i % 3 == 0) out.append(sep);
  }
  return out;
}

}  // namespace eng::tr

namespace eng {

std::string_view Tr(std::string_view id) {
  const tr::Catalogue* c = tr::Current();
  if (!c || id.empty()) return id;
  const tr::Message* end = c->messages + c->count;
  const tr::Message* at = std::lower_bound(
      c->messages, end, id, [](const tr::Message& m, std::string_view k) { return m.id < k; });
  return (at != end && at->id == id && !at->text.empty()) ? at->text : id;
}

std::string_view TrCtx(std::string_view context, std::string_view id) {
  if (!tr::Current()) return id;
  std::string key;
  key.reserve(context.size() + 1 + id.size());
  key.append(context).push_back('\x04');
  key.append(id);
  const std::string_view found = Tr(key);
  // Tr returns its argument when it finds nothing, and here that is a view of the local `key`.
  // Comparing the data pointers detects this, so the caller gets the plain `id` and not a dangling
  // view.
  return found.data() == key.data() ? id : found;
}

}  // namespace eng
