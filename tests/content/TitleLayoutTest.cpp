#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/TitleLayout.h"
#include "play/GameModes.h"

namespace {

using content::kModeSize;
using content::TitleLayout;

struct Box {
  float cx, cy, hw, hh;
};
bool Overlap(const Box& a, const Box& b) {
  return std::abs(a.cx - b.cx) < a.hw + b.hw && std::abs(a.cy - b.cy) < a.hh + b.hh;
}
Box Plate(const TitleLayout& l, size_t i) {
  return {l.modes[i].x, l.modes[i].y, kModeSize.x * 0.5f * l.modeScale,
          kModeSize.y * 0.5f * l.modeScale};
}

// However many modes the table has, their plates stand two to a row in the room two rows
// take: none on another, none on the logo or the description line under them.
TEST(TitleLayoutTest, ThePlatesOfAnyNumberOfModesFitTheRoomOfTwoRows) {
  for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1280, 720}}) {
    const TitleLayout four = content::ComputeTitleLayout(w, h, 4);
    const float top = Plate(four, 0).cy + Plate(four, 0).hh;
    const float bottom = Plate(four, 3).cy - Plate(four, 3).hh;
    for (int count = 1; count <= 9; ++count) {
      const TitleLayout l = content::ComputeTitleLayout(w, h, count);
      const std::string where =
          std::to_string(w) + "x" + std::to_string(h) + ", " + std::to_string(count) + " modes";
      ASSERT_EQ(l.modes.size(), static_cast<size_t>(count)) << where;
      if (count <= 4) {
        EXPECT_EQ(l.modeScale, 1.0f) << where;
      }
      for (size_t i = 0; i < l.modes.size(); ++i) {
        const Box p = Plate(l, i);
        EXPECT_LE(p.cy + p.hh, top + 0.01f) << where << ", plate " << i;
        EXPECT_GE(p.cy - p.hh, bottom - 0.01f) << where << ", plate " << i;
        for (size_t j = 0; j < i; ++j) {
          EXPECT_FALSE(Overlap(p, Plate(l, j))) << where << ", plates " << j << " and " << i;
        }
      }
      if (count > 4) {  // smaller, but no smaller than the room asks
        EXPECT_NEAR(Plate(l, 0).cy + Plate(l, 0).hh, top, 0.01f) << where;
        EXPECT_NEAR(Plate(l, l.modes.size() - 1).cy - Plate(l, l.modes.size() - 1).hh, bottom,
                    0.01f)
            << where;
      }
      // The rest of the scene stands where four modes put it.
      EXPECT_EQ(l.modeText.y, four.modeText.y) << where;
      EXPECT_EQ(l.play.y, four.play.y) << where;
    }
  }
}

TEST(TitleLayoutTest, TheSceneLaysOutTheModeTable) {
  EXPECT_EQ(content::ComputeTitleLayout(540, 960).modes.size(), kGameModes.size());
}

}  // namespace
