#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"

namespace eng {

// Earlier versions kept every file in the data folder. These move the ones that belong
// elsewhere now, each once and atomically: at every moment the file is whole in its old place,
// in its new place, or in both (the same content), so a move cut short by a crash or a kill is
// simply finished by the next start, and nothing is lost.
struct OldFile {
  std::string name;              // in the old folder, and the name it keeps
  std::filesystem::path folder;  // where it goes
};

struct OldFilesOptions {
  // Copy (then remove) rather than link (then remove), as across file systems; for tests.
  bool copy = false;
  // Called before every step that changes the disk; for tests, which kill the move there.
  std::function<void()> beforeStep;
};

// Moves each file of `files` that is in `from` and not yet in its folder (made when missing);
// one already there with the same content is what an interrupted move left, and the old copy
// goes. One there with other content wins, and the old one is left alone. Returns the names
// moved (or finished), in order; failures leave the file where it was, with an error line.
std::vector<std::string> MoveOldFiles(const std::filesystem::path& from,
                                      const std::vector<OldFile>& files,
                                      const OldFilesOptions& options = {});

// The game's: the settings (prefs.json, audio.json, consent.txt) to the config folder and the
// GL program to the cache folder, from the data folder, with one info line when any moved.
void MoveToPlayerFolders(const PlayerFolders& folders);

}  // namespace eng
