#pragma once

#include "engine/scene/Behaviour.h"

namespace sdk {

class CompletionQueue;

// Steps a completion queue once per frame from an object kept across scene loads.
class CompletionPump : public eng::Behaviour {
 public:
  CompletionQueue* queue = nullptr;
  void Update() override;
};

}  // namespace sdk
