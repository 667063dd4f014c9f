#pragma once

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"

namespace content {

// How to play: the two-tap rule, the points of a pop, the end-of-board bonus, each mode in a
// line, the hint and the block symbols, and the version. Presented through the scene's
// UIManager, which destroys it on dismissal (its CLOSE button, the back key, a tap beside it).
// `wide`: two columns, for short wide views.
eng::Template HelpPanelTemplate(bool wide);
// The panel's lines, top to bottom.
const std::vector<std::string>& HelpLines();

// What the title's info button does beside its handler: a fresh panel on the UI's root,
// fitted into the view. Nothing happens while UIManager presents something already.
void PresentHelp(eng::GameObject* from);

}  // namespace content
