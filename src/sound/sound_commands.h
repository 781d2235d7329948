// The sound layer's commands.
#pragma once

#include <span>

namespace kaleid {

struct CommandDecl;

std::span<const CommandDecl> sound_commands();

}  // namespace kaleid
