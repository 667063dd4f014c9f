#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/text/Marks.h"

// The player's language: catalogues of translated messages, the choice of one, and the
// formatting that differs between languages (numbers, placeholders). English is the source
// language: a message's id is its English text, so English needs no catalogue and a message
// missing from a catalogue shows in English.
namespace eng::tr {

// One translated message. A message with a context (the same English words used in two
// places that other languages tell apart) has the id "context\x04words", as gettext keys it.
struct Message {
  std::string_view id;
  std::string_view text;
};

struct Catalogue {
  std::string_view code;       // as the catalogue's file is named: "de", "pt_BR"
  std::string_view tag;        // the language tag of the web: "de", "pt-BR"
  std::string_view name;       // the language's name in itself: "Deutsch"
  std::string_view thousands;  // the digit group separator of numbers
  const Message* messages;     // sorted by id, bytewise
  size_t count;
};

// The catalogues the game ships (the generated table installs them once at start-up).
void Install(std::span<const Catalogue> catalogues);
std::span<const Catalogue> Catalogues();
// The catalogue in use; none for English.
const Catalogue* Current();

// Chooses the language by its code ("de", "pt_BR"; "en" or "" for English). False, with no
// change, for a code no installed catalogue has.
bool SetLanguage(std::string_view code);
// The code of the language in use ("en" for English).
std::string_view Language();
// The language tag of the web ("en", "pt-BR").
std::string_view LanguageTag();

// The best installed language for a list of the player's preferences, first the most wanted,
// as the environment gives them ("de_DE.UTF-8", "fr:en_GB", "pt-BR,pt;q=0.9", "C"): an exact
// match of language and region first, then the language alone (a "pt_PT" player gets "pt_BR").
// "en" when nothing matches.
std::string_view Pick(std::string_view preferences);

// The player's languages as the environment names them, in gettext's order: none when the
// messages' locale (LC_ALL, else LC_MESSAGES, else LANG) is unset, "C" or "POSIX"; else
// LANGUAGE's list, then that locale. For Pick.
std::string EnvironmentLanguages();

// `pattern` with every "{name}" replaced by its value; an unknown or unclosed brace is kept as
// it stands.
std::string Format(std::string_view pattern,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> values);

// Whether `id` is a message of the installed catalogues (the made-up language has them all),
// rather than a number or a name that shows as it is.
bool IsMessage(std::string_view id);

// A whole number with the language's digit groups ("2,000" in English, "2.000" in German).
std::string Number(int64_t value);

}  // namespace eng::tr

namespace eng {
// The message in the language in use, or `id` itself (English, or a message not translated).
std::string_view Tr(std::string_view id);
// The same for a message with a context.
std::string_view TrCtx(std::string_view context, std::string_view id);
}  // namespace eng
