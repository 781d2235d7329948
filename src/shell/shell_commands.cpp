/*
 * Returns an empty span, so this list itself adds no commands.
 */
#include "shell/shell_commands.h"

#include "engine/commands.h"

namespace kaleid {

std::span<const CommandDecl> shell_commands() { return {}; }

}  // namespace kaleid
