#include "plugin/plugin_commands.h"

#include "engine/commands.h"

namespace kaleid {

std::span<const CommandDecl> plugin_commands() { return {}; }

}  // namespace kaleid
