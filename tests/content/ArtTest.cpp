#include "content/Art.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "content/Game.h"
#include "content/Paint.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Sprite.h"
#include "engine/text/Translation.h"

namespace {

int AlphaAt(const eng::Sprite* s, int x, int y) {
  return s->pixels()[static_cast<size_t>((y * s->width() + x) * 4 + 3)];
}

// A star is inside around its centre and outside beyond its tips.
TEST(ArtTest, StarsAreFilledInsideOnly) {
  using content::sdf::Star;
  for (int points : {5, 16}) {
    EXPECT_LT(Star({50, 50}, {50, 50}, 40, 20, points, 0), 0) << points;
    EXPECT_GT(Star({0, 0}, {50, 50}, 40, 20, points, 0), 0) << points;
    EXPECT_GT(Star({50, 95}, {50, 50}, 40, 20, points, 0), 0) << points;
  }
  // The stage-clear badge is a star on a clear ground, not a filled square.
  const eng::Sprite* badge = content::art::StageClearBadge();
  const int w = badge->width(), h = badge->height();
  EXPECT_EQ(AlphaAt(badge, 1, 1), 0);
  EXPECT_EQ(AlphaAt(badge, w - 2, 1), 0);
  EXPECT_EQ(AlphaAt(badge, w / 2, h / 2), 255);
}

}  // namespace

// The stroke letters of the pictures' words in every language the game speaks: small letters
// draw as their capitals, a letter with a mark as its base letter and the mark, and words
// without marks keep the box they always had.
TEST(ArtTest, StrokeLettersDrawTheGamesLanguages) {
  const content::StrokeText plain("CLEAR!", 1.2f);
  EXPECT_FLOAT_EQ(plain.height(), 10 + 2 * 1.2f);
  EXPECT_FLOAT_EQ(content::StrokeText("clear!", 1.2f).width(), plain.width());

  // Each of these draws ink where a space would leave none.
  const char* const letters[] = {"Ä", "É", "Ç", "Ñ", "Ł", "Ş", "Ğ", "İ", "Ą", "Ż", "Б",
                                 "Д", "Ж", "Й", "Ф", "Щ", "Ы", "Э", "Ю", "Я", "?", "ё"};
  for (const char* letter : letters) {
    const content::StrokeText t(letter, 1.2f);
    float nearest = 1e9f;
    for (float y = 0; y <= t.height(); y += 0.25f) {
      for (float x = 0; x <= t.width(); x += 0.25f) nearest = std::min(nearest, t({x, y}));
    }
    EXPECT_LE(nearest, 0.0f) << letter;
  }
  // A mark above lifts the word, one below lowers its bottom; ß is spelt SS.
  EXPECT_GT(content::StrokeText("É", 1.2f).height(), content::StrokeText("E", 1.2f).height());
  EXPECT_GT(content::StrokeText("Ç", 1.2f).height(), content::StrokeText("C", 1.2f).height());
  EXPECT_FLOAT_EQ(content::StrokeText("ß", 1.2f).width(), content::StrokeText("SS", 1.2f).width());
  EXPECT_FLOAT_EQ(content::StrokeText("ÉÉ", 1.2f).height(),
                  content::StrokeText("É", 1.2f).height());
  // Damaged UTF-8 reads as unknown letters, never past the text's end.
  const std::string damaged = "A\xC3";
  EXPECT_FLOAT_EQ(content::StrokeText(damaged, 1.2f).width(),
                  content::StrokeText("A", 1.2f).width() + 3.5f);
}

namespace {

constexpr eng::tr::Message kWords[] = {
    {"picture\004CLEAR!", "GESCHAFFT!"},
};
constexpr eng::tr::Catalogue kGerman[] = {{"de", "de", "Deutsch", ".", kWords, 1}};

}  // namespace

// The word pictures show the language in use: a change of language paints them again (a new
// picture id, so that every renderer takes the new pixels), and English again gives the
// very pixels English had.
TEST(ArtTest, WordPicturesArePaintedAgainWhenTheLanguageChanges) {
  eng::Prefs::Open(std::nullopt);
  eng::tr::Install(kGerman);
  const eng::Sprite* clear = content::art::ResultPicture(content::art::Result::Clear);
  const eng::Sprite* failed = content::art::ResultPicture(content::art::Result::Failed);
  const std::vector<uint8_t> clearEn = clear->pixels(), failedEn = failed->pixels();
  const uint32_t id = clear->id();

  ASSERT_TRUE(content::ChangeLanguage("de"));
  EXPECT_NE(clear->id(), id);
  EXPECT_FALSE(clear->generated()) << "painted again on next use, not at once";
  EXPECT_NE(clear->pixels(), clearEn);
  EXPECT_EQ(failed->pixels(), failedEn) << "a word the catalogue lacks stays English";
  EXPECT_FALSE(content::ChangeLanguage("fr"));
  EXPECT_EQ(eng::tr::Language(), "de");

  ASSERT_TRUE(content::ChangeLanguage("en"));
  EXPECT_EQ(clear->pixels(), clearEn);
  eng::Prefs::plain().DeleteKey(content::kLanguageKey);
  eng::tr::Install({});
}
