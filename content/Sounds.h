#pragma once

namespace eng {
class Audio;
}

namespace content {

// The buses "SFX" and "Bgm" and every sound group the game plays.
void RegisterSounds(eng::Audio& audio);

}  // namespace content
