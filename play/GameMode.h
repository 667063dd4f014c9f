#pragma once

#include <cstdint>

// The game modes, shared by the play scene, the title scene (which picks one) and the mode
// icon (which names the type without its modes: frontend/ModeImage.h); the numbers are part
// of the contract between them. Everything else about a mode is its row of play/GameModes.h.
enum class GameMode : int32_t { Classic = 1, Timed = 2, Move = 3, OneStage = 4 };
