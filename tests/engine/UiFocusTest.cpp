#include "engine/ui/UiFocus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "tests/engine/EngineFixture.h"

namespace {

using eng::GameObject;
using eng::KeyCode;

// A 100 × 100 view on a 100 × 100 pixel screen: one world unit is one pixel, origin centred.
class UiFocusTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::Screen::Set(100, 100);
    GameObject* cam = world().Create("Main Camera");
    cam->localPosition = {0, 0, -10};
    cam->AddComponent<eng::Camera>()->orthographicSize = 50;
  }

  // A 10 × 10 button at (x, y) that records its presses.
  GameObject* AddButton(const std::string& name, float x, float y, GameObject* parent = nullptr) {
    GameObject* go = world().Create(name, parent);
    go->localPosition = {x, y, 0};
    auto* image = go->AddComponent<eng::Image>();
    image->size = {10, 10};
    auto* b = go->AddComponent<eng::Button>();
    b->handler = name;
    b->onClick = [this, name] { pressed.push_back(name); };
    return go;
  }
  // Presses `keys` for the next frame and runs it; returns the focused control's name.
  std::string Press(std::vector<KeyCode> keys) {
    backend.next.keys = std::move(keys);
    Frames(1);
    const GameObject* f = eng::UiFocus::focused();
    return f ? f->name : "";
  }

  std::vector<std::string> pressed;
};

TEST_F(UiFocusTest, TabWalksTheSceneInReadingOrderAndEndsOnNone) {
  AddButton("BottomLeft", -30, -30);
  AddButton("TopRight", 30, 30);
  AddButton("TopLeft", -30, 30);
  Frames(1);
  // Arrows and Enter are the scene's (the board's) until Tab takes the focus.
  EXPECT_EQ(Press({KeyCode::Right, KeyCode::Enter}), "");
  EXPECT_TRUE(pressed.empty());
  EXPECT_EQ(Press({KeyCode::Tab}), "TopLeft");
  EXPECT_EQ(Press({KeyCode::Tab}), "TopRight");
  EXPECT_EQ(Press({KeyCode::Tab}), "BottomLeft");
  EXPECT_EQ(Press({KeyCode::Tab}), "") << "the walk over the scene ends back on the board";
  EXPECT_EQ(Press({KeyCode::Tab, KeyCode::Down}), "BottomLeft");
  EXPECT_TRUE(eng::Input::keys().empty()) << "keys the focus used go no further";
  EXPECT_EQ(Press({KeyCode::Enter}), "BottomLeft");
  EXPECT_EQ(pressed, std::vector<std::string>{"BottomLeft"});
}

TEST_F(UiFocusTest, AScopeTakesEveryKeyWrapsAndMovesByDirection) {
  AddButton("Behind", 0, -40);
  GameObject* pop = world().Create("Popup");
  pop->AddComponent<eng::FocusScope>();
  AddButton("A", -20, 10, pop);
  AddButton("B", 20, 10, pop);
  AddButton("C", 20, -20, pop);
  Frames(1);
  EXPECT_EQ(Press({KeyCode::Down}), "A") << "the first key shows the focus on the first control";
  EXPECT_EQ(Press({KeyCode::Right}), "B");
  EXPECT_EQ(Press({KeyCode::Right}), "B") << "nothing further right";
  EXPECT_EQ(Press({KeyCode::Down}), "C");
  EXPECT_EQ(Press({KeyCode::Left}), "A") << "the nearest one leftwards, across the row";
  EXPECT_EQ(Press({KeyCode::Tab, KeyCode::Tab, KeyCode::Tab}), "A") << "the walk wraps";
  EXPECT_EQ(Press({KeyCode::Space, KeyCode::Right}), "A") << "keys after a press are dropped";
  EXPECT_EQ(pressed, std::vector<std::string>{"A"});
  EXPECT_TRUE(eng::Input::keys().empty());

  // Hidden, the scope lets go: the scene is back to Tab only, and the focus on A is gone.
  pop->SetActive(false);
  EXPECT_EQ(Press({KeyCode::Left}), "");
  EXPECT_EQ(eng::Input::keys().size(), 1u);
  EXPECT_EQ(Press({KeyCode::Tab}), "Behind");
}

TEST_F(UiFocusTest, CoveredControlsAreSkippedAndThePointerTakesTheFocusAway) {
  AddButton("Open", -30, 0);
  AddButton("Covered", 30, 0);
  // A raycast panel drawn over the second control, as a popup's panel would be.
  GameObject* cover = world().Create("Cover");
  cover->localPosition = {30, 0, 0};
  cover->AddComponent<eng::Image>()->size = {20, 20};
  Frames(1);
  EXPECT_EQ(Press({KeyCode::Tab}), "Open");
  EXPECT_EQ(Press({KeyCode::Tab}), "");
  EXPECT_EQ(Press({KeyCode::Tab}), "Open");
  eng::Rect r{};
  ASSERT_TRUE(eng::UiFocus::focusedRect(r));
  EXPECT_FLOAT_EQ(r.x, 15);
  EXPECT_FLOAT_EQ(r.w, 10);
  // A click anywhere (here on nothing) ends keyboard focus.
  backend.next.touches.push_back({{50, 90}, true});
  backend.next.mouseUp = true;
  Frames(1);
  EXPECT_EQ(eng::UiFocus::focused(), nullptr);
  EXPECT_FALSE(eng::UiFocus::focusedRect(r));
}

// A panel that comes over the focused control (a popup) hides its frame at once, before any
// key moves the focus on.
TEST_F(UiFocusTest, TheFrameGoesWhenSomethingComesOverTheFocusedControl) {
  AddButton("Open", -30, 0);
  Frames(1);
  EXPECT_EQ(Press({KeyCode::Tab}), "Open");
  eng::Rect r{};
  ASSERT_TRUE(eng::UiFocus::focusedRect(r));
  GameObject* cover = world().Create("Cover");
  cover->localPosition = {-30, 0, 0};
  cover->AddComponent<eng::Image>()->size = {20, 20};
  Frames(1);
  EXPECT_FALSE(eng::UiFocus::focusedRect(r));
}

}  // namespace
