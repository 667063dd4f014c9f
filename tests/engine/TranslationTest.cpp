/*
 * Runs the translation code against three tiny catalogues: choosing a language from a preference
 * list or from the environment, looking messages up, and formatting placeholders and numbers. The
 * installed catalogues and the current language are global, so the fixture installs the catalogues
 * before each test, and afterwards returns to English and withdraws them. English needs no
 * catalogue, because the message ids are the English texts.
 */
#include "engine/text/Translation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

namespace {

// Sorted by id, as the generated table is.
constexpr eng::tr::Message kGerman[] = {
    {"Play", "Spielen"},
    {"Score {score}", "Punkte {score}"},
    {"picture\004CLEAR!", "GESCHAFFT!"},
};
constexpr eng::tr::Message kBrazilian[] = {{"Play", "Jogar"}};
constexpr eng::tr::Message kPolish[] = {{"Play", "Graj"}};
// The last number of each row is the length of its message array and must change with it; the
// string before the array is what Number puts between groups of three digits.
constexpr std::array<eng::tr::Catalogue, 3> kCatalogues = {{
    {"de", "de", "Deutsch", ".", kGerman, 3},
    {"pt_BR", "pt-BR", "Português (Brasil)", ".", kBrazilian, 1},
    {"pl", "pl", "Polski", "\u00A0", kPolish, 1},
}};

class TranslationTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::tr::Install(kCatalogues); }
  void TearDown() override {
    eng::tr::SetLanguage("en");
    eng::tr::Install({});
  }
};

TEST_F(TranslationTest, PicksTheBestLanguageOfThePlayersList) {
  struct Case {
    const char* preferences;
    const char* picked;
  };
  // Entries are tried from left to right, ignoring case, encoding and @modifier: in fr:en_GB:de
  // nothing matches fr, then en_GB gives en before de is reached. pt_PT has no catalogue of its
  // own and settles for pt_BR.
  const Case cases[] = {
      {"de_DE.UTF-8", "de"}, {"de", "de"},
      {"DE-at", "de"},       {"pt_BR.UTF-8", "pt_BR"},
      {"pt_PT", "pt_BR"},    {"pt-BR,pt;q=0.9", "pt_BR"},
      {"sv_SE:pl_PL", "pl"}, {"fr:en_GB:de", "en"},
      {"C", "en"},           {"", "en"},
      {"POSIX", "en"},       {"::de@euro", "de"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eng::tr::Pick(c.preferences), c.picked) << c.preferences;
  }
}

TEST_F(TranslationTest, ReadsTheEnvironmentInGettextsOrder) {
  struct Case {
    const char *all, *messages, *lang, *language, *picked;
  };
  const Case cases[] = {
      {"", "", "de_DE.UTF-8", "", "de"},
      {"", "", "de_DE.UTF-8", "pl:de", "pl"},
      {"", "pt_BR.UTF-8", "de_DE.UTF-8", "", "pt_BR"},
      {"pl_PL.UTF-8", "pt_BR.UTF-8", "de_DE.UTF-8", "", "pl"},
      {"C", "", "de_DE.UTF-8", "de", "en"},  // C: LANGUAGE is not read
      {"", "", "C.UTF-8", "de", "en"},
      {"", "", "", "de", "en"},
      {"", "", "sv_SE.UTF-8", "sv:fr", "en"},
  };
  const char* const names[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
  // Copies, since a later setenv may invalidate what getenv returned; had[] tells an unset
  // variable from an empty one when they are put back.
  std::string saved[4];
  bool had[4];
  for (int i = 0; i < 4; ++i) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    saved[i] = v ? v : "";
  }
  for (const Case& c : cases) {
    const char* values[] = {c.all, c.messages, c.lang, c.language};
    // All four are overwritten for every case, so nothing of the host's own locale reaches Pick.
    for (int i = 0; i < 4; ++i) setenv(names[i], values[i], 1);
    EXPECT_EQ(eng::tr::Pick(eng::tr::EnvironmentLanguages()), c.picked)
        << c.all << "|" << c.messages << "|" << c.lang << "|" << c.language;
  }
  for (int i = 0; i < 4; ++i) {
    if (had[i]) {
      setenv(names[i], saved[i].c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

TEST_F(TranslationTest, LooksUpMessagesAndFallsBackToEnglish) {
  EXPECT_EQ(eng::Tr("Play"), "Play");
  ASSERT_TRUE(eng::tr::SetLanguage("de"));
  EXPECT_EQ(eng::tr::Language(), "de");
  EXPECT_EQ(eng::Tr("Play"), "Spielen");
  EXPECT_EQ(eng::Tr("Quit"), "Quit");  // not in the catalogue: English
  // The id in the table is the context and the text joined by \004; when no such id exists, the
  // bare text comes back without its context.
  EXPECT_EQ(eng::TrCtx("picture", "CLEAR!"), "GESCHAFFT!");
  EXPECT_EQ(eng::TrCtx("other", "CLEAR!"), "CLEAR!");
  EXPECT_FALSE(eng::tr::SetLanguage("xx"));
  EXPECT_EQ(eng::tr::Language(), "de");
  ASSERT_TRUE(eng::tr::SetLanguage("pt_BR"));
  EXPECT_EQ(eng::tr::LanguageTag(), "pt-BR");
  EXPECT_EQ(eng::Tr("Play"), "Jogar");
  ASSERT_TRUE(eng::tr::SetLanguage("en"));
  EXPECT_EQ(eng::Tr("Play"), "Play");
  EXPECT_EQ(eng::TrCtx("picture", "CLEAR!"), "CLEAR!");
}

TEST_F(TranslationTest, FormatsPlaceholdersAndNumbers) {
  EXPECT_EQ(eng::tr::Format("Bonus score : {n}", {{"n", "1980"}}), "Bonus score : 1980");
  EXPECT_EQ(eng::tr::Format("{a}-{b}-{a}", {{"a", "1"}, {"b", "2"}}), "1-2-1");
  // Unknown and unclosed braces stay as written.
  EXPECT_EQ(eng::tr::Format("{x} {n", {{"n", "5"}}), "{x} {n");
  EXPECT_EQ(eng::tr::Number(0), "0");
  EXPECT_EQ(eng::tr::Number(999), "999");
  EXPECT_EQ(eng::tr::Number(2000), "2,000");
  EXPECT_EQ(eng::tr::Number(-1234567), "-1,234,567");
  // The magnitude of INT64_MIN does not fit in int64_t, so negating the value first would
  // overflow.
  EXPECT_EQ(eng::tr::Number(INT64_MIN), "-9,223,372,036,854,775,808");
  ASSERT_TRUE(eng::tr::SetLanguage("de"));
  EXPECT_EQ(eng::tr::Number(2000), "2.000");
  ASSERT_TRUE(eng::tr::SetLanguage("pl"));
  EXPECT_EQ(eng::tr::Number(1234567), "1\u00A0234\u00A0567");
}

}  // namespace
