#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Backend.h"
#include "engine/app/Engine.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace {
TEST(FrameOrder, Placeholder) { SUCCEED(); }
}  // namespace
