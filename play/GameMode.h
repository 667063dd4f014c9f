#pragma once

// The game modes are a type both scenes share: see board/GameMode.h.
#include "board/GameMode.h"
