#include "engine/commands.h"

namespace kaleid {

void bind_sound_commands(CommandTable& /*table*/) {}

}  // namespace kaleid
