#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/Game.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "engine/text/Translation.h"
#include "engine/ui/Text.h"
#include "tools/driver/Driver.h"

namespace {

using nlohmann::json;

json Reply(driver::Driver& d, const std::string& line) {
  auto r = d.Handle(line);
  EXPECT_TRUE(r.has_value()) << line;
  return r ? json::parse(*r) : json();
}

// The text of the label `label` (a path) below the first object named `owner`, active or not.
const eng::GameObject* Named(const eng::GameObject* o, const std::string& name) {
  if (o->name == name) return o;
  for (const eng::GameObject* child : o->children()) {
    if (const eng::GameObject* found = Named(child, name)) return found;
  }
  return nullptr;
}
std::string TextOf(const std::string& owner, const std::string& label) {
  for (const eng::GameObject* root : eng::World::Get().Roots()) {
    const eng::GameObject* o = Named(root, owner);
    const eng::GameObject* l = o ? o->Find(label) : nullptr;
    if (const eng::Text* t = l ? l->GetComponent<eng::Text>() : nullptr) return t->text;
  }
  return "<no " + owner + "/" + label + ">";
}

// What the catalogue of `code` says for `id`, read without changing the game's language.
std::string In(const std::string& code, const char* id) {
  const std::string before(eng::tr::Language());
  eng::tr::SetLanguage(code);
  std::string out(eng::Tr(id));
  eng::tr::SetLanguage(before);
  return out;
}

// German on the title's button, the HUD's caption, the pause popup and the leaderboards
// screen, shown at once when the language changes (no scene load), stored as the settings'
// choice, and English again after `language en`.
TEST(LanguageDriver, GermanShowsEverywhereAtOnceAndEnglishComesBack) {
  content::GameOptions options;
  options.localGameServices = true;
  driver::Driver d(options);
  Reply(d, "frames 2");
  ASSERT_EQ(TextOf("PlayButton", "Caption"), "PLAY");
  const std::string play = In("de", "PLAY"), score = In("de", "SCORE"), paused = In("de", "PAUSED"),
                    boards = In("de", "Leaderboards");
  for (const std::string& german : {play, score, paused, boards}) {
    ASSERT_NE(german, "") << "no German catalogue";
  }
  EXPECT_NE(play, "PLAY");
  EXPECT_NE(boards, "Leaderboards");

  json r = Reply(d, "language de");
  ASSERT_TRUE(r["ok"]) << r.dump();
  EXPECT_EQ(r["language"], "de");
  EXPECT_EQ(TextOf("PlayButton", "Caption"), play) << "the loaded scene follows at once";
  EXPECT_EQ(TextOf("PlayButton", "Outline"), play) << "and so does the caption's outline";
  EXPECT_EQ(Reply(d, "state")["state"]["prefs"]["plain"]["language"], "de");

  r = Reply(d, "language xx");
  EXPECT_FALSE(r["ok"]);
  EXPECT_NE(r["error"].get<std::string>().find("pt_BR"), std::string::npos) << r.dump();
  EXPECT_EQ(eng::tr::Language(), "de");

  // A platform screen, drawn by the game-services stand-in.
  Reply(d, "seconds 3");  // signed in a moment after start
  Reply(d, "press OnRankingButton");
  Reply(d, "frames 2");
  EXPECT_EQ(TextOf("GameServicesUI", "Panel/Title"), boards);
  Reply(d, "press CloseGameServicesUI");

  Reply(d, "load 1");
  Reply(d, "frames 60");
  EXPECT_EQ(TextOf("scoreGo", "Score Caption"), score);
  Reply(d, "press OnPauseButton");
  Reply(d, "frames 30");
  EXPECT_EQ(TextOf("pausePop", "Title"), paused);

  ASSERT_TRUE(Reply(d, "language en")["ok"]);
  EXPECT_EQ(TextOf("pausePop", "Title"), "PAUSED");
  EXPECT_EQ(TextOf("scoreGo", "Score Caption"), "SCORE");
  EXPECT_EQ(TextOf("ResumeButton", "Caption"), "RESUME");
}

// The language at start: a stored choice no catalogue has gives one error line and the
// player's list decides; a stored one that exists wins over the list.
TEST(LanguageDriver, TheStoredChoiceWinsUnlessNoCatalogueHasIt) {
  eng::Prefs::Open(std::nullopt);
  content::InstallCatalogues();
  std::vector<std::string> errors;
  const int sink = eng::Log::AddSink([&](eng::LogLevel level, std::string_view text, bool) {
    if (level == eng::LogLevel::Error) errors.emplace_back(text);
  });
  eng::Prefs::plain().SetString(content::kLanguageKey, "xx");
  content::ChooseLanguage("pseudo:en");
  EXPECT_EQ(eng::tr::Language(), "pseudo");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"xx\""), std::string::npos) << errors[0];

  eng::Prefs::plain().SetString(content::kLanguageKey, "en");
  content::ChooseLanguage("pseudo");
  EXPECT_EQ(eng::tr::Language(), "en");
  EXPECT_EQ(errors.size(), 1u);
  eng::Log::RemoveSink(sink);
  content::StopGame();
}

}  // namespace
