#include "save/save_commands.h"

#include "engine/commands.h"

namespace kaleid {

std::span<const CommandDecl> save_commands() { return {}; }

}  // namespace kaleid
