// The choice commands: the choices shown in the text window and the custom
// choice that a game lays out itself.
#pragma once

#include <span>

namespace kaleid {

struct CommandDecl;

std::span<const CommandDecl> choice_commands();

}  // namespace kaleid
