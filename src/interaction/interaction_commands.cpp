#include "engine/commands.h"

namespace kaleid {

void bind_interaction_commands(CommandTable& /*table*/) {}

}  // namespace kaleid
