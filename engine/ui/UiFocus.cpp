#include "engine/ui/UiFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/UiEvents.h"

namespace eng {

namespace {

Vec2 Centre(const Rect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

bool IsBelow(const GameObject* o, const GameObject* ancestor) {
  for (; o; o = o->parent()) {
    if (o == ancestor) return true;
  }
  return false;
}

// Reading order: rows from the top of the screen down, left to right within a row.
bool ReadsBefore(const Rect& a, const Rect& b) {
  const Vec2 ca = Centre(a), cb = Centre(b);
  const float row = 0.5f * std::min(std::fabs(a.h), std::fabs(b.h));
  if (std::fabs(ca.y - cb.y) > row) return ca.y > cb.y;
  return ca.x < cb.x;
}

// The nearest control from `from` in the direction (dx, dy), a step across counting twice a
// step along; -1 when none lies that way.
int Nearest(const std::vector<Vec2>& centres, int from, float dx, float dy) {
  int best = -1;
  float bestCost = 0;
  for (int i = 0; i < static_cast<int>(centres.size()); ++i) {
    if (i == from) continue;
    const float ox = centres[i].x - centres[from].x, oy = centres[i].y - centres[from].y;
    const float along = ox * dx + oy * dy;
    if (along <= 0.5f) continue;
    const float cost = along + 2 * std::fabs(ox * dy - oy * dx);
    if (best < 0 || cost < bestCost) {
      best = i;
      bestCost = cost;
    }
  }
  return best;
}

}  // namespace

std::vector<FocusScope*> UiFocus::ShownScopes() {
  std::vector<FocusScope*> shown, found;
  for (GameObject* root : World::Get().Roots()) {
    found.clear();
    root->GetComponentsInChildren(found);
    for (FocusScope* s : found) {
      if (s->alive() && s->isActiveAndEnabled()) shown.push_back(s);
    }
  }
  return shown;
}

std::vector<UiFocus::Candidate> UiFocus::Candidates(const FocusScope* scope) {
  std::vector<Candidate> out;
  for (const UiEvents::Control& c : UiEvents::Controls()) {
    if (scope && !IsBelow(c.object, scope->gameObject())) continue;
    if (std::fabs(c.screen.w) < 1 || std::fabs(c.screen.h) < 1) continue;
    if (UiEvents::ControlAt(Centre(c.screen)) != c.object) continue;  // covered
    bool seen = false;
    for (const Candidate& o : out) seen = seen || o.object == c.object;
    if (!seen) out.push_back({c.object, c.screen});
  }
  std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
    return ReadsBefore(a.rect, b.rect);
  });
  return out;
}

void UiFocus::HandleKeys() {
  if (Input::pointerUsed()) _focused = {};
  if (Input::keys().empty()) return;
  // The scope on top: the last shown one that has a control to offer (one covered by
  // something drawn over it has none), else the last shown.
  const std::vector<FocusScope*> scopes = ShownScopes();
  const FocusScope* scope = scopes.empty() ? nullptr : scopes.back();
  std::vector<Candidate> all;
  for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
    all = Candidates(*it);
    if (!all.empty()) {
      scope = *it;
      break;
    }
  }
  if (!scope) {
    // Only Tab reaches the scene's controls from the board.
    bool tab = false;
    for (KeyCode k : Input::keys()) tab = tab || k == KeyCode::Tab;
    if (!tab && !_focused.get()) return;
    all = Candidates(nullptr);
  }
  std::vector<Vec2> centres;
  centres.reserve(all.size());
  for (const Candidate& c : all) centres.push_back(Centre(c.rect));
  int at = -1;
  for (int i = 0; i < static_cast<int>(all.size()); ++i) {
    if (all[i].object == _focused.get()) at = i;
  }
  const std::vector<KeyCode> keys = Input::keys();
  bool pressed = false;
  for (KeyCode k : keys) {
    if (pressed) {
      Input::ConsumeKey(k);  // the press may have changed the screen under the rest
      continue;
    }
    const bool ours = scope != nullptr || at >= 0 || k == KeyCode::Tab;
    if (!ours) continue;
    Input::ConsumeKey(k);
    if (all.empty()) continue;
    const int n = static_cast<int>(all.size());
    switch (k) {
      case KeyCode::Tab:
        // Inside a scope the walk wraps; over the scene it ends back on the board.
        if (at < 0) {
          at = 0;
        } else if (at + 1 < n) {
          ++at;
        } else {
          at = scope ? 0 : -1;
        }
        break;
      case KeyCode::Left:
      case KeyCode::Right:
      case KeyCode::Up:
      case KeyCode::Down: {
        if (at < 0) {
          at = 0;
          break;
        }
        const float dx = k == KeyCode::Left ? -1.0f : k == KeyCode::Right ? 1.0f : 0.0f;
        const float dy = k == KeyCode::Down ? -1.0f : k == KeyCode::Up ? 1.0f : 0.0f;
        if (const int next = Nearest(centres, at, dx, dy); next >= 0) at = next;
        break;
      }
      case KeyCode::Enter:
      case KeyCode::Space:
        if (at < 0) {
          at = 0;
        } else {
          pressed = true;
        }
        break;
      default:
        break;
    }
    _focused =
        at >= 0 ? Handle<GameObject>(all[static_cast<size_t>(at)].object) : Handle<GameObject>();
  }
  if (pressed) UiEvents::Press(_focused.get());
}

bool UiFocus::focusedRect(Rect& pixels) {
  const GameObject* f = _focused.get();
  if (!f) return false;
  for (const UiEvents::Control& c : UiEvents::Controls()) {
    if (c.object == f) {
      pixels = c.screen;
      return true;
    }
  }
  return false;
}

void UiFocus::Reset() { _focused = {}; }

}  // namespace eng
