/*
 * Builds the help popup and shows it through UIManager. PresentHelp finds the canvas, picks the
 * one- or two-column template by which fits the camera's view larger, and hands the scaled copy to
 * Popup; the close button takes it off again with Popoff. Both templates lay out the same
 * HelpLines, so the column split depends on that list's order.
 */
#include "content/HelpPanel.h"

#include <algorithm>

#include "BuildVersion.h"
#include "content/Art.h"
#include "content/SceneKit.h"
#include "content/SettingsPopup.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/text/Translation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusScope.h"
#include "frontend/UIManager.h"

namespace content {

using eng::GameObject;
using eng::Vec2;

namespace {

constexpr Vec2 kPanel{600, 1100};
constexpr Vec2 kWidePanel{1160, 760};
// An index into HelpLines that must name an empty line: adding or removing a line above it means
// changing this number.
constexpr size_t kWideSplit = 10;  // the blank line after the bonus
constexpr float kLineHeight = 44;
constexpr float kFont = 36;  // 12 px capitals on a 360 x 640 phone

}  // namespace

const std::vector<std::string>& HelpLines() {
  // Short lines: at 36 units a line holds about 26 letters on the narrowest view.
  static const std::vector<std::string> lines = {
      TR_NOOP("Tap once: see the group."),
      TR_NOOP("Tap again: pop it."),
      TR_NOOP("n blocks score 5 · n²."),
      "",
      TR_NOOP("BONUS: 2000 − 20 · r²"),
      TR_NOOP("for r blocks left:"),
      TR_NOOP("0 → 2000 · 5 → 1500"),
      TR_NOOP("8 → 720 · 10 or more → 0."),
      TR_NOOP("Fewer blocks left,"),
      TR_NOOP("more bonus."),
      "",
      TR_NOOP("CLASSIC: reach the target"),
      TR_NOOP("TIMED: 60 seconds"),
      TR_NOOP("MOVES: 40 pops"),
      TR_NOOP("1 STAGE: a single board"),
      "",
      TR_NOOP("The bulb shows a group;"),
      TR_NOOP("symbols tell the colours."),
      TR_NOOP("VERSION {version}"),
  };
  return lines;
}

eng::Template HelpPanelTemplate(bool wide) {
  eng::Template t;
  t.name = "HelpPop";
  t.build = [wide](GameObject& root) {
    const Vec2 panel = wide ? kWidePanel : kPanel;
    root.AddComponent<eng::FocusScope>();
    kit::AddImage(&root, art::PopupPanel(), panel, kit::kWhite, true);
    kit::TextObject("Title", &root, {0, panel.y * 0.5f - 70, 0}, TR_NOOP("HOW TO PLAY"), 52,
                    kit::kPanelTitle, {panel.x, 70});
    const std::vector<std::string>& lines = HelpLines();
    // One column; or two, the rules and the bonus on the left, the modes and the aids on the
    // right (from the blank line after the bonus).
    const size_t split = wide ? kWideSplit : lines.size();
    // On the tall panel top is 550 - 140 = 410 and the 19th line lands at 410 - 18 * 44 = -382; a
    // 20th at -426 would come up against the close button, 104 high at -475.
    const float top = panel.y * 0.5f - 140;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      const bool right = i >= split;
      const size_t row = right ? i - split - 1 : i;
      const float x = wide ? (right ? 280.0f : -280.0f) : 0.0f;
      kit::TextObject("Help Line " + std::to_string(i + 1), &root,
                      {x, top - kLineHeight * static_cast<float>(row), 0},
                      eng::tr::Format(eng::Tr(lines[i]), {{"version", BP_VERSION}}), kFont,
                      kit::kPanelText, {wide ? 540.0f : panel.x - 40, kLineHeight});
    }
    kit::MakeButton("CloseButton", &root, {0, -panel.y * 0.5f + 75, 0}, art::ButtonStyle::Grey,
                    {300, 104}, TR_NOOP("CLOSE"), "OnHelpCloseButton", [] {
                      if (UIManager* ui = UIManager::instance()) ui->Popoff();
                    });
  };
  return t;
}

void PresentHelp(GameObject* from) {
  // The popup hangs from the nearest canvas at or above the caller, or from the caller itself if
  // there is none.
  GameObject* canvas = from;
  while (canvas && !canvas->GetComponent<eng::Canvas>()) canvas = canvas->parent();
  if (!canvas) canvas = from;
  if (!canvas) return;
  UIManager* ui = UIManager::instance();
  if (!ui || ui->popupShown) return;
  eng::Vec3 at = canvas->position();
  float room = 1;
  bool wide = false;
  if (const eng::Camera* cam = eng::Camera::main()) {
    const eng::Vec3 c = cam->gameObject()->position();
    at = {c.x, c.y, canvas->position().z};
    // The arrangement that shows it larger (two columns on short wide views).
    const auto fit = [cam](Vec2 panel) {
      // A view 720 by 1280 gives the tall panel min(1.5, 1240 / 1100, 680 / 600) = 1.13 and the
      // wide one 680 / 1160 = 0.59, so the tall is used; a tie goes to the tall too.
      const float margin = 40;
      return std::min({1.5f, (2 * cam->orthographicSize - margin) / panel.y,
                       (2 * cam->halfWidth() - margin) / panel.x});
    };
    wide = fit(kWidePanel) > fit(kPanel);
    room = fit(wide ? kWidePanel : kPanel);
  }
  if (!ui->popup_dimming) ui->popup_dimming = MakeSettingsDimming(canvas);
  // Kept for the process, yet they hold no translated text: Tr runs inside build, not here.
  static const eng::Template kTall = HelpPanelTemplate(false);
  static const eng::Template kWide = HelpPanelTemplate(true);
  GameObject* pop = eng::World::Get().Instantiate(wide ? kWide : kTall, at, canvas);
  pop->localScale = {room, room, 1};
  ui->Popup(pop);
}

}  // namespace content
