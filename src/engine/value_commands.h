// The binders of the value, string, clock, file, window and program commands;
// bind_value_commands (engine/commands.h) calls each of them.
#pragma once

namespace kaleid {

struct CommandTable;

void bind_string_commands(CommandTable& table);
void bind_environment_commands(CommandTable& table);
void bind_file_commands(CommandTable& table);
void bind_window_commands(CommandTable& table);
void bind_program_commands(CommandTable& table);

}  // namespace kaleid
