/*
 * Looks up a fixed table of English texts at the moment of the call and packs the results, with
 * the language tag, into one JSON string.
 */
#include "app/web/PageTexts.h"

#include <nlohmann/json.hpp>

#include "engine/text/Translation.h"

namespace web {
namespace {

// As web/index.html writes them (its data-text attributes and its messages).
constexpr const char* kTexts[] = {
    TR_NOOP("Loading…"),
    TR_NOOP("blockpop cannot start"),
    TR_NOOP("Thanks for playing"),
    TR_NOOP("Play again"),
    TR_NOOP("This game draws with WebGL, which this browser does not offer or has turned off. "
            "Turn on hardware acceleration in the browser's settings, or try another browser."),
    TR_NOOP("The game stopped: {reason}."),
    TR_NOOP("The game stopped unexpectedly ({what})."),
    TR_NOOP("The game could not be loaded. Check the connection and reload the page."),
};

}  // namespace

std::string PageTexts() {
  nlohmann::ordered_json texts = nlohmann::ordered_json::object();
  // The English text itself is the key, so the page's wording must match the table exactly,
  // placeholders such as {reason} included; a difference means the page finds no entry.
  for (const char* text : kTexts) texts[text] = std::string(eng::Tr(text));
  nlohmann::ordered_json out = {{"lang", std::string(eng::tr::LanguageTag())}, {"texts", texts}};
  return out.dump();
}

}  // namespace web
