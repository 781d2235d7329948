// The command table: every built-in name with its phase group and handler.
// Each subsystem declares the commands it owns, once, next to their handlers;
// the commands not built yet are declared in one list of their own, without a
// handler.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/name_index.h"

namespace kaleid {

struct Core;

enum class Phase { Define, Game };
enum class CommandPhase { Common, Define, Game };

using CommandHandler = void (*)(Core&);

struct StatementForm;
// Learns, after the command ran cleanly with its parameters at `parameters`,
// what a later run there needs; false when the parameters are not of a form
// it knows, which leaves the command to its handler there.
using StatementCompiler = bool (*)(Core& state, int32_t parameters, StatementForm& form);

// One command as its owner declares it. The handler and the compiled form are
// written through `on` and `compiled`, so that how a declared function becomes
// a table entry is decided here and nowhere else.
struct CommandDecl {
    std::string_view name;
    CommandPhase phase;
    CommandHandler handler = nullptr;
    StatementCompiler compiler = nullptr;
};

// The record a handler or compiler takes: the core's, or the floor of the
// layer that owns the command, which extends it.
template <typename>
struct FloorOf;
template <typename Floor, typename... Rest>
struct FloorOf<bool (*)(Floor&, Rest...)> {
    using type = Floor;
};
template <typename Floor>
struct FloorOf<void (*)(Floor&)> {
    using type = Floor;
};

// The table runs every command on the assembled game, whose record holds
// every floor, so the core's record is always the base of the one the
// handler asks for.
template <auto F>
inline constexpr CommandHandler on = [](Core& core) {
    using Floor = typename FloorOf<decltype(F)>::type;
    static_assert(std::is_base_of_v<Core, Floor>);
    F(static_cast<Floor&>(core));
};
template <auto F>
inline constexpr StatementCompiler compiled = [](Core& core, int32_t parameters, StatementForm& form) {
    using Floor = typename FloorOf<decltype(F)>::type;
    static_assert(std::is_base_of_v<Core, Floor>);
    return F(static_cast<Floor&>(core), parameters, form);
};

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

// The lists concatenated, sorted and indexed; a name declared twice is a
// programming error and aborts.
CommandTable build_command_table(std::initializer_list<std::span<const CommandDecl>> lists);

// The process-wide table. The core knows only its own commands; the game
// assembles every layer's lists and installs the table once, before any
// script runs (shell/game_commands.h).
const CommandTable& command_table();
void install_command_table(const CommandTable& table);
const CommandEntry* find_command(std::string_view name);

// The core's own lists; each layer above declares its lists in its own folder.
std::span<const CommandDecl> engine_commands();
std::span<const CommandDecl> value_commands();
// The commands without a handler yet (engine/unbuilt_commands.cpp).
std::span<const CommandDecl> unbuilt_commands();

// Common commands run in both phases, the others only in their own.
bool runs_in_phase(const CommandEntry& entry, Phase phase);

// Runs one command token (already lower-case) in a phase.
void dispatch_command(Core& state, std::string_view token, Phase phase);
// The entry a token names once a leading '_' is dropped, or nullptr; it never
// changes for a token, so the interpreter keeps it per script position.
const CommandEntry* resolve_command(std::string_view token);
// dispatch_command with the token's entry already looked up.
void dispatch_resolved_command(Core& state, std::string_view token, const CommandEntry* entry,
                               Phase phase);

const char* phase_name(CommandPhase phase);

}  // namespace kaleid
