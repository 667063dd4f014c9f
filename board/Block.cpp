#include "board/Block.h"

#include "engine/scene/GameObject.h"

void Block::setState(StateType value) {
  _state = value;
  if (_state != STATE_NORMAL) {
    SetSelected();
  } else {
    SetNormal();
  }
}

void Block::SetNormal() {
  if (eng::SpriteRenderer* r = _render.get()) r->sprite = normalSprite;
}

void Block::SetSelected() {
  if (eng::SpriteRenderer* r = _render.get()) r->sprite = selectedSprite;
}

void Block::Awake() {
  eng::SpriteRenderer* r = gameObject()->GetComponent<eng::SpriteRenderer>();
  if (!r) r = gameObject()->GetComponentInChildren<eng::SpriteRenderer>(true);
  _render = r;
  _state = STATE_NORMAL;
  SetNormal();
}

void Block::OnDestroy() {
  // The handle reads as none once the object is on its way out; the component itself is
  // still there until the flush.
  if (eng::GameObject* go = gameObject()) {
    eng::SpriteRenderer* r = go->GetComponent<eng::SpriteRenderer>();
    if (!r) r = go->GetComponentInChildren<eng::SpriteRenderer>(true);
    if (r) r->sprite = nullptr;
  }
}
