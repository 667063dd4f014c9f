#include "content/Art.h"

#include <gtest/gtest.h>

#include "content/Paint.h"
#include "engine/render/Sprite.h"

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
