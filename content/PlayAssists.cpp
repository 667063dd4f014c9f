#include "content/Art.h"
#include "content/PlaySceneParts.h"
#include "content/SceneKit.h"
#include "engine/render/SpriteRenderer.h"
#include "play/BoardCursor.h"
#include "play/Hint.h"
#include "play/Main.h"
#include "play/PointsPreview.h"

namespace content {

using eng::GameObject;

namespace {

// Just under the board's backdrop, clear of the banner strip on every screen shape.
constexpr eng::Vec3 kPreviewAt{0, -kBoardExtent - 30, 0};
constexpr float kCursorSize = 80;
constexpr int kCursorOrder = 6;  // over the blocks and the hint's glow

}  // namespace

Assists BuildAssists(GameObject* mainGo, GameObject* canvas, const Hud& hud) {
  Assists a;
  // Each aid is handed the controller it reads.
  const eng::Handle<Main> main(mainGo->GetComponent<Main>());
  // In this order after Main: a key's tap comes after the frame's finger tap, and the
  // preview sees the selection the tap made.
  // A root left inactive: the first arrow key shows it.
  a.cursor = kit::MakeRoot("BoardCursor", {0, 0, 0});
  kit::SpriteObject("Frame", a.cursor, {0, 0, 0}, art::BoardCursor(), {kCursorSize, kCursorSize},
                    kCursorOrder);
  auto* cursor = mainGo->AddComponent<BoardCursor>();
  cursor->main = main;
  cursor->picture = a.cursor;
  auto* hint = mainGo->AddComponent<Hint>();
  hint->main = main;
  hint->glowSprite = art::HintGlow();
  const eng::Handle<Hint> hintRef(hint);
  eng::Button* button =
      kit::MakeButton("HintButton", hud.root, {kBandSlots.hint.x, kBandSlots.hint.y, 0},
                      art::ButtonStyle::Round, {84, 84}, "", "OnHintButton", [hintRef] {
                        if (Hint* h = hintRef.get()) h->OnHintButton();
                      });
  a.hintButton = button->gameObject();
  kit::ImageObject("Bulb", a.hintButton, {0, 2, 0}, art::HintIcon(), {54, 54});

  GameObject* previewGo = kit::Make("previewGo", canvas, kPreviewAt);
  eng::Text* text =
      kit::ShadowedText("previewText", previewGo, {0, 0, 0}, "", 36, kit::kCaption, {640, 48});
  previewGo->SetActive(false);
  auto* preview = mainGo->AddComponent<PointsPreview>();
  preview->main = main;
  preview->previewText = text;
  preview->previewGo = previewGo;

  return a;
}

}  // namespace content
