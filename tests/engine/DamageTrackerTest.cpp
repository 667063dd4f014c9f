// Which rectangles a frame damages, worked out from two draw lists.
#include "engine/render/DamageTracker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using eng::DamageTracker;
using eng::DrawItem;
using eng::DrawList;
using eng::PixelRect;

// 100 × 200 pixels, one world unit per pixel, the camera on the screen's centre.
DrawList Base() {
  DrawList l;
  l.screenWidth = 100;
  l.screenHeight = 200;
  l.cameraCenter = {50, 100};
  l.orthographicSize = 100;
  auto quad = [](float x, float y, float w, float h, uint32_t index) {
    DrawItem it;
    it.center = {x + w / 2, y + h / 2};
    it.size = {w, h};
    it.objectIndex = index;
    return it;
  };
  l.items = {quad(0, 0, 100, 200, 1), quad(10, 10, 20, 20, 2), quad(50, 50, 20, 20, 3),
             quad(15, 15, 20, 20, 4)};
  return l;
}

bool Covers(const std::vector<PixelRect>& rects, const PixelRect& r) {
  // Every pixel of r lies in some rectangle.
  for (int y = r.y; y < r.top(); ++y) {
    for (int x = r.x; x < r.right(); ++x) {
      bool in = false;
      for (const PixelRect& c : rects) in = in || c.Contains({x, y, 1, 1});
      if (!in) return false;
    }
  }
  return true;
}

int64_t Area(const std::vector<PixelRect>& rects) {
  int64_t a = 0;
  for (const PixelRect& r : rects) a += r.area();
  return a;
}

TEST(DamageTracker, TheFirstFrameAndViewChangesAreWhole) {
  DamageTracker t;
  DrawList l = Base();
  t.Track(l);
  EXPECT_TRUE(t.fullFrame());
  ASSERT_EQ(t.changed().size(), 1u);
  EXPECT_EQ(t.changed()[0], (PixelRect{0, 0, 100, 200}));

  t.Track(l);  // the same list: nothing to draw
  EXPECT_FALSE(t.fullFrame());
  EXPECT_TRUE(t.changed().empty());

  const std::vector<std::function<void(DrawList&)>> views = {
      [](DrawList& d) { d.screenWidth = 90; },
      [](DrawList& d) { d.cameraCenter.x += 1; },
      [](DrawList& d) { d.orthographicSize = 50; },
      [](DrawList& d) { d.clearColor.r = 0.5f; },
  };
  for (size_t i = 0; i < views.size(); ++i) {
    DrawList v = Base();
    views[i](v);
    t.Track(v);
    EXPECT_TRUE(t.fullFrame()) << "view change " << i;
    t.Track(Base());
    EXPECT_TRUE(t.fullFrame()) << "and back " << i;
  }
  t.Invalidate();
  t.Track(Base());
  EXPECT_TRUE(t.fullFrame());
}

TEST(DamageTracker, AChangedItemDamagesItsOldAndNewBoxesOnly) {
  struct Case {
    const char* what;
    std::function<void(DrawList&)> change;
    std::vector<PixelRect> mustCover;
  };
  const PixelRect item2{10, 10, 20, 20}, item3{50, 50, 20, 20};
  const std::vector<Case> cases = {
      {"moved", [](DrawList& d) { d.items[2].center.x += 30; }, {item3, {80, 50, 20, 20}}},
      {"tinted", [](DrawList& d) { d.items[2].color.g = 0.5f; }, {item3}},
      {"faded", [](DrawList& d) { d.items[2].color.a = 0.5f; }, {item3}},
      {"grown",
       [](DrawList& d) {
         d.items[2].size = {30, 30};
       },
       {{45, 45, 30, 30}}},
      {"removed", [](DrawList& d) { d.items.erase(d.items.begin() + 2); }, {item3}},
      {"added",
       [](DrawList& d) {
         DrawItem it = d.items[2];
         it.center = {20, 150};
         d.items.push_back(it);
       },
       {{10, 140, 20, 20}}},
      // Two overlapping items trading places in the order change their overlap.
      {"reordered", [](DrawList& d) { std::swap(d.items[1], d.items[3]); }, {item2}},
  };
  for (const Case& c : cases) {
    DamageTracker t;
    t.Track(Base());
    DrawList next = Base();
    c.change(next);
    t.Track(next);
    EXPECT_FALSE(t.fullFrame()) << c.what;
    for (const PixelRect& r : c.mustCover) {
      EXPECT_TRUE(Covers(t.changed(), r)) << c.what;
    }
    // Nothing else: the boxes with a pixel of margin each side.
    int64_t expected = 0;
    for (const PixelRect& r : c.mustCover) expected += int64_t{r.w + 2} * (r.h + 2);
    EXPECT_LE(Area(t.changed()), expected * 2 + 2048) << c.what;
    EXPECT_FALSE(Covers(t.changed(), {85, 180, 5, 5})) << c.what << ": far corner damaged";
  }
}

TEST(DamageTracker, OlderBuffersGetTheUnionOfTheFramesSince) {
  DamageTracker t;
  DrawList l = Base();
  t.Track(l);
  std::vector<PixelRect> out;
  t.RepaintFor(1, out);
  EXPECT_EQ(Area(out), 100 * 200);  // before the first frame there is no picture

  l.items[1].center.x += 2;  // frame A
  t.Track(l);
  t.Track(l);                // unchanged: takes no place in the history
  l.items[2].center.y += 2;  // frame B
  t.Track(l);
  t.RepaintFor(1, out);
  EXPECT_TRUE(Covers(out, {50, 52, 20, 20}));
  EXPECT_FALSE(Covers(out, {12, 12, 5, 5}));
  t.RepaintFor(2, out);  // a buffer from before A needs both
  EXPECT_TRUE(Covers(out, {50, 52, 20, 20}));
  EXPECT_TRUE(Covers(out, {10, 10, 22, 20}));
  t.RepaintFor(3, out);  // from before the whole first frame: everything
  EXPECT_EQ(Area(out), 100 * 200);
  t.RepaintFor(0, out);
  EXPECT_EQ(Area(out), 100 * 200);
}

TEST(DamageTracker, ManyScatteredChangesMergeIntoFewRectangles) {
  std::vector<PixelRect> rects;
  std::vector<PixelRect> added;
  for (int i = 0; i < 300; ++i) {
    const PixelRect r{(i * 37) % 500, (i * 91) % 900, 6 + i % 9, 5 + i % 7};
    added.push_back(r);
    DamageTracker::AddRect(rects, r);
  }
  EXPECT_LE(rects.size(), static_cast<size_t>(DamageTracker::kMaxRects));
  for (const PixelRect& r : added) EXPECT_TRUE(Covers(rects, r));
  // Contained and empty rectangles change nothing.
  const std::vector<PixelRect> before = rects;
  DamageTracker::AddRect(rects, {rects[0].x, rects[0].y, 1, 1});
  DamageTracker::AddRect(rects, {5, 5, 0, 3});
  EXPECT_EQ(rects, before);
}

TEST(DamageTracker, ItemsOffScreenOrInvisibleDamageNothing) {
  DamageTracker t;
  DrawList l = Base();
  t.Track(l);
  DrawItem far = l.items[2];
  far.center = {5000, -4000};
  DrawItem clear = l.items[2];
  clear.color.a = 0;
  DrawItem text = l.items[2];
  text.kind = DrawItem::Kind::Text;  // a label with no text
  DrawItem huge = l.items[2];
  huge.size = {1e30f, 1e30f};
  l.items.insert(l.items.end(), {far, clear, text});
  t.Track(l);
  EXPECT_TRUE(t.changed().empty());
  l.items.push_back(huge);  // a box far past the screen is clipped to it
  t.Track(l);
  EXPECT_EQ(Area(t.changed()), 100 * 200);
}

// A renderer that knows an item's box better: a spark drawn as a 4 x 4 dot in the middle of
// its 20 x 20 quad, and a label that lays out no glyph at all.
class DotSource : public eng::ItemBoundsSource {
 public:
  int asked = 0;
  bool ItemBounds(const DrawList& list, const DrawItem& it, float ppu, PixelRect& out) override {
    ++asked;
    if (it.kind == DrawItem::Kind::Text) {
      out = {};
      return true;
    }
    if (it.objectIndex != 3) return false;  // not known: the estimate stands
    const eng::Vec2 c = list.ToScreen(it.center, ppu);
    out = {static_cast<int>(c.x) - 2, static_cast<int>(c.y) - 2, 4, 4};
    return true;
  }
};

TEST(DamageTracker, TheRenderersBoxesReplaceTheEstimateWhereItKnowsThem) {
  DamageTracker t;
  DotSource source;
  t.SetBoundsSource(&source);
  DrawList l = Base();
  t.Track(l);
  l.items[2].center.x += 10;  // the dot moves
  t.Track(l);
  EXPECT_EQ(Area(t.changed()), 14 * 4);  // both dots, merged: 24 pixels wasted
  EXPECT_TRUE(Covers(t.changed(), {58, 58, 4, 4}));
  EXPECT_TRUE(Covers(t.changed(), {68, 58, 4, 4}));
  l.items[1].center.x += 10;  // an item the source does not know: its quad's box and more
  t.Track(l);
  EXPECT_GE(Area(t.changed()), 20 * 20);
  const std::string word = "gone";
  DrawItem label = l.items[2];
  label.kind = DrawItem::Kind::Text;
  label.text = &word;
  label.fontSize = 20;
  l.items.push_back(label);  // a label that draws nothing damages nothing
  t.Track(l);
  EXPECT_TRUE(t.changed().empty());
  EXPECT_GT(source.asked, 0);
}

}  // namespace
