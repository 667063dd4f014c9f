#include "frontend/UIManager.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "tests/engine/EngineFixture.h"

namespace {

using eng::GameObject;

constexpr int kTweenFrames = 18;  // 0.3 s at 1/60 s

class UIManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    UIManager::ui_instance = nullptr;
    sink = eng::Log::AddSink([this](eng::LogLevel level, std::string_view text, bool) {
      logLines.push_back((level == eng::LogLevel::Error ? "E " : "I ") + std::string(text));
    });
  }
  void TearDown() override {
    eng::Log::RemoveSink(sink);
    UIManager::ui_instance = nullptr;
    EngineTest::TearDown();
  }
  UIManager* MakeManager() {
    auto* ui = world().Create("UI")->AddComponent<UIManager>();
    dimming = world().Create("PopupDimming");
    dimming->SetActive(false);
    ui->popup_dimming = dimming;
    return ui;
  }
  GameObject* MakePopup(const char* name, float scale = 1) {
    GameObject* p = world().Create(name);
    p->localScale = {scale, scale, scale};
    return p;
  }

  int sink = 0;
  std::vector<std::string> logLines;
  GameObject* dimming = nullptr;
};

TEST_F(UIManagerTest, InstanceIsFoundCachedAndMissingIsReported) {
  EXPECT_EQ(UIManager::instance(), nullptr);
  EXPECT_EQ(logLines, (std::vector<std::string>{"E Fail to get UIManager Instance"}));

  UIManager* ui = MakeManager();
  EXPECT_EQ(UIManager::instance(), ui);
  EXPECT_EQ(UIManager::ui_instance.get(), ui);
  world().Destroy(ui->gameObject());
  Frames(1);
  logLines.clear();
  EXPECT_EQ(UIManager::instance(), nullptr);  // the cached one is gone, none left to find
  EXPECT_EQ(logLines, (std::vector<std::string>{"E Fail to get UIManager Instance"}));
}

TEST_F(UIManagerTest, PopupGrowsFromATenthAndPopoffDestroysIt) {
  UIManager* ui = MakeManager();
  GameObject* settings = MakePopup("SettingsPopup", 2);
  ui->Popup(settings);
  EXPECT_EQ(logLines, (std::vector<std::string>{"I Popup :SettingsPopup"}));
  EXPECT_EQ(settings->localScale, (eng::Vec3{0.1f, 0.1f, 0.1f}));
  EXPECT_TRUE(dimming->activeSelf());
  EXPECT_TRUE(ui->popupShown);
  EXPECT_EQ(ui->currentPop.get(), settings);
  Frames(kTweenFrames);
  EXPECT_EQ(settings->localScale, (eng::Vec3{2, 2, 2}));  // back to its authored scale

  const eng::Handle<GameObject> handle(settings);
  UIManager::instance()->Popoff();
  Frames(kTweenFrames - 1);
  EXPECT_TRUE(handle);
  EXPECT_TRUE(ui->popupShown);
  Frames(2);
  EXPECT_FALSE(handle);  // destroyed, not hidden
  EXPECT_FALSE(ui->currentPop);
  EXPECT_FALSE(ui->popupShown);
  EXPECT_FALSE(dimming->activeSelf());

  logLines.clear();
  ui->Popoff();
  EXPECT_EQ(logLines, (std::vector<std::string>{"I There is no pop"}));
}

TEST_F(UIManagerTest, SecondPopupReplacesTheTrackedOne) {
  UIManager* ui = MakeManager();
  GameObject* first = MakePopup("First");
  GameObject* second = MakePopup("Second");
  ui->Popup(first);
  ui->Popup(second);
  EXPECT_EQ(logLines, (std::vector<std::string>{"I Popup :First", "I Popup :Second",
                                                "I Another pop :First"}));
  EXPECT_EQ(ui->currentPop.get(), second);
  ui->Popoff();
  Frames(kTweenFrames + 1);
  const eng::Handle<GameObject> firstHandle(first);
  EXPECT_TRUE(firstHandle);  // left on screen, untracked
  EXPECT_TRUE(first->activeSelf());
  EXPECT_FALSE(ui->currentPop);
}

// A popup presented while an earlier one is being dismissed is not the one destroyed.
TEST_F(UIManagerTest, PopupDuringDismissalSurvivesIt) {
  UIManager* ui = MakeManager();
  const eng::Handle<GameObject> first(MakePopup("First"));
  const eng::Handle<GameObject> second(MakePopup("Second"));
  ui->Popup(first.get());
  Frames(kTweenFrames);
  ui->Popoff();
  Frames(5);
  ui->Popup(second.get());
  Frames(kTweenFrames);
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  EXPECT_EQ(ui->currentPop, second);
  EXPECT_TRUE(ui->popupShown);
  EXPECT_TRUE(dimming->activeSelf());
  EXPECT_EQ(second->localScale, (eng::Vec3{1, 1, 1}));
}

// Dismissals that overlap one another or a new presentation still end with everything gone
// and nothing tracked: a second Popoff during the shrink, a popup presented and dismissed
// during the first one's wait, the same popup presented again during its own dismissal.
TEST_F(UIManagerTest, OverlappingDismissalsEndWithNothingTrackedOrDimmed) {
  struct Case {
    const char* what;
    int delay;   // frames after the first Popoff
    int action;  // 0: Popoff again, 1: present and dismiss another, 2: present the same again
  };
  for (const Case& c :
       {Case{"popoff twice", 5, 0}, Case{"another between", 5, 1}, Case{"same again", 5, 2}}) {
    SCOPED_TRACE(c.what);
    Reset();
    UIManager* ui = MakeManager();
    const eng::Handle<GameObject> first(MakePopup("First"));
    const eng::Handle<GameObject> second(MakePopup("Second"));
    ui->Popup(first.get());
    Frames(kTweenFrames);
    ui->Popoff();
    Frames(c.delay);
    if (c.action == 0) ui->Popoff();
    if (c.action == 1) {
      ui->Popup(second.get());
      ui->Popoff();
    }
    if (c.action == 2) ui->Popup(first.get());
    Frames(2 * kTweenFrames);
    EXPECT_FALSE(first);
    EXPECT_EQ(static_cast<bool>(second), c.action != 1);
    EXPECT_FALSE(ui->currentPop);
    EXPECT_FALSE(ui->popupShown);
    EXPECT_FALSE(dimming->activeSelf());
  }
}

}  // namespace
