/*
 * Runs the queue's due actions each frame until the queue's destructor clears the pointer.
 */
#include "sdk/games/CompletionPump.h"

#include "sdk/games/CompletionQueue.h"

namespace sdk {

void CompletionPump::Update() {
  if (queue) queue->RunDue();
}

}  // namespace sdk
