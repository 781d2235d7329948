#include "engine/commands.h"

namespace kaleid {

void bind_text_commands(CommandTable& /*table*/) {}

}  // namespace kaleid
