#pragma once

#include <functional>
#include <optional>
#include <string>

#include "tools/driver/Driver.h"

namespace driver {

// The platform stand-ins' commands (`platform`, `ad`, `dialog`), their `dialog` and `ad`
// state and their `ad`, `dialog` and `review` events. Installs the scripted SDKs.
void RegisterPlatformCommands(Driver& driver);

// A further `platform KEY VALUE` key served by another stand-in (returns the error text, or
// nullopt). Registered before or after RegisterPlatformCommands, for the driver's life.
using PlatformKey = std::function<std::optional<std::string>(const std::string& value)>;
void AddPlatformKey(Driver& driver, const std::string& key, PlatformKey handler);

}  // namespace driver
