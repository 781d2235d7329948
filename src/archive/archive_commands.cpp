#include "engine/commands.h"

namespace kaleid {

void bind_archive_commands(CommandTable& /*table*/) {}

}  // namespace kaleid
