#pragma once

namespace eng {

enum class Ease { Linear, OutQuad, InOutCubic, OutExpo, InExpo, OutBack, InBack };

// The curve value at t in [0, 1]; every curve maps 0 to 0 and 1 to 1.
float Evaluate(Ease ease, float t);

}  // namespace eng
