#pragma once

namespace content {

// Registers every scene of the game by build index (0 title, 1 play).
void RegisterScenes();

}  // namespace content
