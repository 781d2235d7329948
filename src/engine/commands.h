// The command table: every built-in name with its phase group and handler, in
// one place. Each subsystem binds the handlers of the commands it owns; a name
// without a handler is a command that is not built yet.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/name_index.h"

namespace kaleid {

struct EngineState;

enum class Phase { Define, Game };
enum class CommandPhase { Common, Define, Game };

using CommandHandler = void (*)(EngineState&);

struct StatementForm;
// Learns, after the command ran cleanly with its parameters at `parameters`,
// what a later run there needs; false when the parameters are not of a form
// it knows, which leaves the command to its handler there.
using StatementCompiler = bool (*)(EngineState& state, int32_t parameters, StatementForm& form);

struct CommandEntry {
    std::string_view name;
    CommandPhase phase = CommandPhase::Common;
    CommandHandler handler = nullptr;
    StatementCompiler compiler = nullptr;
};

struct CommandTable {
    std::vector<CommandEntry> entries;  // sorted by name
    NameIndex index;
};

// The process-wide table, built once with every subsystem's handlers bound.
const CommandTable& command_table();
const CommandEntry* find_command(std::string_view name);

// Used by the subsystems' binders; an unknown name is a programming error.
void bind_command(CommandTable& table, std::string_view name, CommandHandler handler);
// A handler with a compiled form (engine/statement_forms.h).
void bind_command(CommandTable& table, std::string_view name, CommandHandler handler,
                  StatementCompiler compiler);

// One binder per subsystem, each defined in its own folder.
void bind_engine_commands(CommandTable& table);
void bind_value_commands(CommandTable& table);
void bind_archive_commands(CommandTable& table);
void bind_graphics_commands(CommandTable& table);
void bind_text_commands(CommandTable& table);
void bind_interaction_commands(CommandTable& table);
void bind_sound_commands(CommandTable& table);
void bind_save_commands(CommandTable& table);
void bind_shell_commands(CommandTable& table);
void bind_plugin_commands(CommandTable& table);

// Runs one command token (already lower-case) in a phase.
void dispatch_command(EngineState& state, std::string_view token, Phase phase);
// The entry a token names once a leading '_' is dropped, or nullptr; it never
// changes for a token, so the interpreter keeps it per script position.
const CommandEntry* resolve_command(std::string_view token);
// dispatch_command with the token's entry already looked up.
void dispatch_resolved_command(EngineState& state, std::string_view token, const CommandEntry* entry,
                               Phase phase);

const char* phase_name(CommandPhase phase);

}  // namespace kaleid
