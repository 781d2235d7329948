#include "engine/commands.h"

namespace kaleid {

void bind_save_commands(CommandTable& /*table*/) {}

}  // namespace kaleid
