#include "content/HelpPanel.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/UIManager.h"
#include "tests/title/TitleFixture.h"

namespace {

bool HasLine(const std::string& text) {
  for (const std::string& l : content::HelpLines()) {
    if (l.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(HelpPanelText, TellsTheRulesTheBonusTheModesTheAidsAndTheVersion) {
  for (const char* part :
       {"once", "again: pop", "5 · n²", "2000 − 20 · r²", "Fewer blocks left", "more bonus",
        "CLASSIC", "TIMED", "MOVES", "1 STAGE", "bulb", "symbol", "VERSION {version}"}) {
    EXPECT_TRUE(HasLine(part)) << part;
  }
}

// Info logs its line and, through its control, opens how to play through UIManager; the back
// key takes it away again and destroys it.
TEST_F(TitleTest, InfoOpensHowToPlayThroughUIManager) {
  Launch();
  Frames(5);
  Events();
  Cmd("press OnInfoButton");
  Frames(20);
  const std::vector<std::string> logs = Logs(Events());
  EXPECT_TRUE(Has(logs, "OnInfoButton"));
  EXPECT_TRUE(Has(logs, "Popup :HelpPop"));
  UIManager* ui = UIManager::instance();
  ASSERT_NE(ui, nullptr);
  EXPECT_TRUE(ui->popupShown);
  EXPECT_EQ(State()["labels"]["Title"].is_object(), true);
  Cmd("key back");
  Frames(40);
  EXPECT_FALSE(ui->popupShown);
  EXPECT_FALSE(State()["labels"].contains("Help Line 1"));
}

}  // namespace
