#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"

namespace content {

// The stage-clear badge's words as a real label, not drawn into its picture: "STAGE CLEAR"
// under the medal while the badge is large (its entrance), faded out as it shrinks to its
// corner, where words that small could not be read. The label is made from its template the
// first time the badge grows, so a board that never clears a stage has no such label.
class BadgeWords : public eng::Behaviour {
 public:
  eng::Template wordsTemplate;  // a label child of the badge, placed by the template
  float fullAt = 1.6f;          // the badge's world scale from which the words are opaque
  float goneAt = 1.1f;          // and at which they have faded out

  void Update() override;

 private:
  eng::Handle<eng::Text> _words;
  eng::Handle<eng::GameObject> _band;  // a child "Band" of the template's, faded with them
  float _bandAlpha = 1;
};

}  // namespace content
