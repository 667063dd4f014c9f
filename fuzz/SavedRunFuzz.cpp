// The saved-run decoder on any stored values: the sixteen keys present or absent, each any
// 32-bit value. A run it accepts encodes to values that decode to the same run; a run it
// refuses says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "board/BoardRules.h"
#include "play/SavedRun.h"

namespace {

constexpr size_t kKeys = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Three control bytes, then the values. The control bits can put the marker's format and the
  // stage's own target in place, so that the search gets past those two checks to the board.
  if (size < 3) return 0;
  const uint8_t control = data[0];
  const uint16_t absent = static_cast<uint16_t>(data[1] | data[2] << 8);
  data += 3;
  size -= 3;
  const auto& keys = SavedRun::Keys();
  std::map<std::string, int32_t, std::less<>> stored;
  for (size_t i = 0; i < kKeys; ++i) {
    int32_t v = 0;
    if (size >= 4 * (i + 1)) std::memcpy(&v, data + 4 * i, 4);
    if ((absent >> i & 1) == 0) stored[std::string(keys[i])] = v;
  }
  if (control & 1) stored[std::string(keys[0])] = SavedRun::kFormat;
  if ((control & 2) && stored.count(std::string(keys[1])) != 0) {
    const int32_t stage = stored[std::string(keys[1])];
    if (stage >= 1 && stage <= SavedRun::kMaxStage) {
      stored[std::string(keys[2])] = board::getTargetScore(stage);
    }
  }
  const auto lookup = [&stored](std::string_view key) -> std::optional<int32_t> {
    const auto it = stored.find(key);
    if (it == stored.end()) return std::nullopt;
    return it->second;
  };
  std::string error;
  const std::optional<SavedRun> run = SavedRun::Decode(lookup, &error);
  if (!run) {
    if (error.empty()) std::abort();
    return 0;
  }
  std::map<std::string, int32_t, std::less<>> again;
  for (const auto& [key, value] : run->Encode()) again[std::string(key)] = value;
  const std::optional<SavedRun> back = SavedRun::Decode(
      [&again](std::string_view key) -> std::optional<int32_t> {
        const auto it = again.find(key);
        if (it == again.end()) return std::nullopt;
        return it->second;
      },
      &error);
  if (!back || !(*back == *run)) std::abort();
  return 0;
}
