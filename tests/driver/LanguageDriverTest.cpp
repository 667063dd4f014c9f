#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/Game.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/text/Translation.h"

namespace {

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
