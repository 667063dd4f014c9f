#pragma once

namespace sdk {
class LocalGameServices;
}

namespace content {

// Tells the local platform what its screens call the game's leaderboards and achievements.
void RegisterGameServicesEntries(sdk::LocalGameServices& services);

}  // namespace content
