// The plug-in layer's commands.
#pragma once

#include <span>

namespace kaleid {

struct CommandDecl;

std::span<const CommandDecl> plugin_commands();

}  // namespace kaleid
