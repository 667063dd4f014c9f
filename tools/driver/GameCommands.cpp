#include "tools/driver/Driver.h"

namespace driver {

void RegisterGameCommands(Driver& driver) { (void)driver; }

}  // namespace driver
