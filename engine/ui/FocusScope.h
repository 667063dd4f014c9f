#pragma once

#include "engine/scene/Behaviour.h"

namespace eng {

// Marks an object whose controls take the keyboard while it is shown (a popup, a menu
// screen): arrows, Tab and Enter then move among and press its controls only, and nothing
// behind it sees those keys. Of several shown, the last in hierarchy order whose controls are
// not all covered has them (UiFocus).
class FocusScope : public Behaviour {};

}  // namespace eng
