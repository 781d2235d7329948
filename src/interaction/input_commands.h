// The interaction layer's input and wait commands (the traps' are in traps.h).
#pragma once

#include <span>

namespace kaleid {

struct CommandDecl;

std::span<const CommandDecl> interaction_commands();
std::span<const CommandDecl> blt_commands();

}  // namespace kaleid
