#pragma once

#include <functional>
#include <map>
#include <string>

namespace eng {

// Scenes by build index, each made by a builder. Loading is single mode: the old scene's
// objects go, kept objects stay and are told. A load asked for during a frame happens at the
// frame's flush, so nothing of the old scene is destroyed under a running routine.
class SceneManager {
 public:
  using Builder = std::function<void()>;

  static void Register(int buildIndex, std::string name, Builder builder);
  // False (and an error line) for an unknown index.
  static bool LoadScene(int buildIndex);
  static int activeScene() { return _active; }
  static bool HasScene(int buildIndex);
  // Engine side: carries out a load asked for during the frame.
  static void RunPendingLoad();
  static std::function<void(int)> onLoaded;
  static void Reset();

 private:
  static void Load(int buildIndex);
  struct Entry {
    std::string name;
    Builder builder;
  };
  static inline std::map<int, Entry> _scenes;
  static inline int _active = -1;
  static inline int _pending = -1;
};

}  // namespace eng
