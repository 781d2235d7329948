#include "engine/commands.h"

namespace kaleid {

void bind_graphics_commands(CommandTable& /*table*/) {}

}  // namespace kaleid
