// Arithmetic, strings, clock, ini and file utilities, message boxes and
// program launching.
#include "engine/commands.h"

namespace kaleid {

void bind_value_commands(CommandTable& /*table*/) {}

}  // namespace kaleid
