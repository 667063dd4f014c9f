#pragma once

#include <nlohmann/json.hpp>

namespace content {

// Every text drawn now (and the words drawn into pictures), every control and the keyboard's
// marks, with their screen boxes (pixels, origin bottom-left), font sizes, colours and what
// they belong to (a popup by name, "platform" for the platform screen on top, else "scene"),
// so that a screenshot of the same frame can be checked for legibility where they are. The
// driver's `layout` answers with it; the window writes it beside a screenshot (--layout).
nlohmann::json LayoutReport();

}  // namespace content
