// The shell's commands: the window and the process.
#pragma once

#include <span>

namespace kaleid {

struct CommandDecl;

std::span<const CommandDecl> shell_commands();
std::span<const CommandDecl> window_commands();
std::span<const CommandDecl> system_menu_commands();

}  // namespace kaleid
