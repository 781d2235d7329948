#include "engine/commands.h"

namespace kaleid {

void bind_plugin_commands(CommandTable& /*table*/) {}

}  // namespace kaleid
