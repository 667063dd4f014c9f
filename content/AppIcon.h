#pragma once

#include <cstdint>
#include <vector>

// The application's icon (the menu entry's, the window's): the logo's first letter on a
// rounded tile, painted by the title art's own lettering.
namespace content::app_icon {

// The icon `size` pixels square as straight RGBA, rows top to bottom: painted `paintSize`
// pixels square (at least `size`) and scaled down by area, so that every size shows the same
// picture. 512 is the largest size the menus use.
std::vector<uint8_t> Pixels(int size, int paintSize = 512);
// The same at each of `sizes` (each at most `paintSize`), painted once.
std::vector<std::vector<uint8_t>> PixelsAt(const std::vector<int>& sizes, int paintSize);

}  // namespace content::app_icon
