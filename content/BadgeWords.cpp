/*
 * Fades a label with its badge's world scale, frame by frame; the label is made from the template
 * once that scale first reaches goneAt, then kept through a handle.
 */
#include "content/BadgeWords.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"

namespace content {

void BadgeWords::Update() {
  eng::GameObject* badge = gameObject();
  const float scale = badge->lossyScale().x;
  eng::Text* words = _words.get();
  if (!words) {
    if (scale < goneAt || !wordsTemplate) return;
    eng::GameObject* go = eng::World::Get().Instantiate(wordsTemplate, badge->position(), badge);
    words = go->GetComponentInChildren<eng::Text>(true);
    if (!words) return;
    _words = words;
    if (eng::GameObject* band = go->Find("Band")) {
      _band = band;
      if (auto* image = band->GetComponent<eng::Image>()) _bandAlpha = image->alpha();
    }
  }
  // With the default limits a scale of 1.35 gives 0.25 / 0.5 = 0.5; the limits must differ, since
  // their difference divides.
  const float a = std::clamp((scale - goneAt) / (fullAt - goneAt), 0.0f, 1.0f);
  if (words->alpha() != a) words->SetAlpha(a);
  // Their band fades with them.
  if (eng::GameObject* band = _band.get()) {
    if (auto* image = band->GetComponent<eng::Image>()) image->SetAlpha(a * _bandAlpha);
  }
}

}  // namespace content
