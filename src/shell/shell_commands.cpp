#include "engine/commands.h"

namespace kaleid {

void bind_shell_commands(CommandTable& /*table*/) {}

}  // namespace kaleid
