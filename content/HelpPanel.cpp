#include "content/HelpPanel.h"

#include <algorithm>

#include "BuildConfig.h"
#include "content/Art.h"
#include "content/SceneKit.h"
#include "content/SettingsPopup.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusScope.h"
#include "frontend/UIManager.h"

namespace content {

using eng::GameObject;
using eng::Vec2;

namespace {

constexpr Vec2 kPanel{600, 1100};
constexpr float kLineHeight = 44;
constexpr float kFont = 36;  // 12 px capitals on a 360 x 640 phone

}  // namespace

const std::vector<std::string>& HelpLines() {
  // Short lines: at 36 units a line holds about 26 letters on the narrowest view.
  static const std::vector<std::string> lines = {
      "Tap once: see the group.",
      "Tap again: pop it.",
      "n blocks score 5 · n².",
      "",
      "BONUS: 2000 − 20 · r²",
      "for r blocks left:",
      "0 → 2000 · 5 → 1500",
      "8 → 720 · 10 or more → 0.",
      "Fewer blocks left,",
      "more bonus.",
      "",
      "CLASSIC: reach the target",
      "TIMED: 60 seconds",
      "MOVES: 40 pops",
      "1 STAGE: a single board",
      "",
      "The bulb shows a group;",
      "symbols tell the colours.",
      std::string("VERSION ") + BP_VERSION,
  };
  return lines;
}

eng::Template HelpPanelTemplate() {
  eng::Template t;
  t.name = "HelpPop";
  t.build = [](GameObject& root) {
    root.AddComponent<eng::FocusScope>();
    kit::AddImage(&root, art::PopupPanel(), kPanel, kit::kWhite, true);
    kit::TextObject("Title", &root, {0, kPanel.y * 0.5f - 70, 0}, "HOW TO PLAY", 52,
                    kit::kPanelTitle, {kPanel.x, 70});
    const std::vector<std::string>& lines = HelpLines();
    float y = kPanel.y * 0.5f - 140;
    for (size_t i = 0; i < lines.size(); ++i, y -= kLineHeight) {
      if (lines[i].empty()) continue;
      kit::TextObject("Help Line " + std::to_string(i + 1), &root, {0, y, 0}, lines[i], kFont,
                      kit::kPanelText, {kPanel.x - 40, kLineHeight});
    }
    kit::MakeButton("CloseButton", &root, {0, -kPanel.y * 0.5f + 75, 0}, art::ButtonStyle::Grey,
                    {300, 104}, "CLOSE", "OnHelpCloseButton", [] {
                      if (UIManager* ui = UIManager::instance()) ui->Popoff();
                    });
  };
  return t;
}

void PresentHelp(GameObject* from) {
  GameObject* canvas = from;
  while (canvas && !canvas->GetComponent<eng::Canvas>()) canvas = canvas->parent();
  if (!canvas) canvas = from;
  if (!canvas) return;
  UIManager* ui = UIManager::instance();
  if (!ui || ui->popupShown) return;
  eng::Vec3 at = canvas->position();
  float room = 1;
  if (const eng::Camera* cam = eng::Camera::main()) {
    const eng::Vec3 c = cam->gameObject()->position();
    at = {c.x, c.y, canvas->position().z};
    const float margin = 40;
    room = std::min({1.5f, (2 * cam->orthographicSize - margin) / kPanel.y,
                     (2 * cam->halfWidth() - margin) / kPanel.x});
  }
  if (!ui->popup_dimming) ui->popup_dimming = MakeSettingsDimming(canvas);
  static const eng::Template kHelp = HelpPanelTemplate();
  GameObject* pop = eng::World::Get().Instantiate(kHelp, at, canvas);
  pop->localScale = {room, room, 1};
  ui->Popup(pop);
}

}  // namespace content
