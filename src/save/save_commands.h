// The save layer's commands.
#pragma once

#include <span>

namespace kaleid {

struct CommandDecl;

std::span<const CommandDecl> save_commands();

}  // namespace kaleid
