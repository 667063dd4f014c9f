#pragma once

#include <cstdint>

// The four game modes; the numbers are part of the contract with the title scene.
enum class GameMode : int32_t { Classic = 1, Timed = 2, Move = 3, OneStage = 4 };
