// The command lists of the string, clock, file, window and program commands,
// which the table takes beside value_commands (engine/commands.h).
#pragma once

#include <span>

namespace kaleid {

struct CommandDecl;

std::span<const CommandDecl> string_commands();
std::span<const CommandDecl> environment_commands();
std::span<const CommandDecl> program_commands();

}  // namespace kaleid
