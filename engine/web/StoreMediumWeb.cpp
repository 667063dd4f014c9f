// The browser's own store medium: the page's local storage. The web program installs its own
// instance at start; this one serves anything that asks before that.
#include "engine/prefs/KeyValueFiles.h"
#include "engine/web/LocalStorage.h"

namespace eng {

StoreMedium& StoreMedium::Platform() {
  static LocalStorage storage;
  static KeyValueFiles files(storage);
  return files;
}

}  // namespace eng
