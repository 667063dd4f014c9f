#pragma once

#include <cstdint>

// The four game modes, shared by both scenes (the title scene picks one, the play scene and
// its mode icon play it); the numbers are part of the contract between them.
enum class GameMode : int32_t { Classic = 1, Timed = 2, Move = 3, OneStage = 4 };
