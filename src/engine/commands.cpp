/*
 * Builds the sorted command table and runs script tokens through it. A token is resolved to an
 * entry first, then dispatched: straight to its handler when nothing stands in the way, otherwise
 * through the full path, which tries a pending reset, script subroutines, the built-in and the
 * host in that order. The installed table is process-wide, and looking up a name before
 * installation aborts.
 */
#include "engine/commands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/callstack.h"
#include "engine/core.h"
#include "engine/errors.h"
#include "engine/host.h"
#include "engine/labels.h"
#include "engine/trace.h"

namespace kaleid {

CommandTable build_command_table(std::initializer_list<std::span<const CommandDecl>> lists) {
    CommandTable table;
    for (std::span<const CommandDecl> list : lists)
        for (const CommandDecl& d : list)
            table.entries.push_back({d.name, d.phase, d.handler, d.compiler});
    // Sorting comes before indexing because the index stores row numbers, and it puts equal names
    // side by side for the duplicate check.
    std::sort(table.entries.begin(), table.entries.end(),
              [](const CommandEntry& a, const CommandEntry& b) { return a.name < b.name; });
    for (size_t i = 0; i < table.entries.size(); ++i) {
        std::string_view name = table.entries[i].name;
        if (i > 0 && table.entries[i - 1].name == name) {
            std::fprintf(stderr, "kaleid: internal error: command %.*s is declared twice\n",
                         static_cast<int>(name.size()), name.data());
            std::abort();
        }
        table.index.insert(name, static_cast<int32_t>(i));
    }
    return table;
}

namespace {

const CommandTable* installed_table = nullptr;

}  // namespace

const CommandTable& command_table() {
    if (!installed_table) {
        std::fprintf(stderr, "kaleid: internal error: no command table installed\n");
        std::abort();
    }
    return *installed_table;
}

// Only the address is kept, so the table must outlive every lookup.
void install_command_table(const CommandTable& table) { installed_table = &table; }

const CommandEntry* find_command(std::string_view name) {
    const CommandTable& table = command_table();
    const int32_t* row = table.index.find(name);
    return row ? &table.entries[*row] : nullptr;
}

const char* phase_name(CommandPhase phase) {
    switch (phase) {
        case CommandPhase::Common: return "common";
        case CommandPhase::Define: return "define";
        case CommandPhase::Game: return "game";
    }
    return "";
}

const CommandEntry* resolve_command(std::string_view token) {
    // One underscore is dropped, so "__goto" is looked up as "_goto".
    if (!token.empty() && token[0] == '_') token.remove_prefix(1);
    return find_command(token);
}

void dispatch_command(Core& state, std::string_view token, Phase phase) {
    dispatch_resolved_command(state, token, resolve_command(token), phase);
}

bool runs_in_phase(const CommandEntry& entry, Phase phase) {
    // For an entry that is not Common, both comparisons must agree: a Define entry gives true ==
    // true in the define phase and true == false in the game phase.
    return entry.phase == CommandPhase::Common || (entry.phase == CommandPhase::Define) == (phase == Phase::Define);
}

namespace {

[[gnu::noinline]] void dispatch_in_full(Core& state, std::string_view token, const CommandEntry* entry,
                                        Phase phase) {
    // A pending reset replaces the command, so this token is neither traced nor run.
    if (state.interpreter.reset_pending) {
        state.host->reset_game(state);
        return;
    }
    if (state.trace.file) trace_command(state, token);
    std::string_view name = token;
    if (!name.empty() && name[0] == '_') {
        // The underscore skips the subroutine lookup, so a script that redefines a built-in name
        // can still reach the built-in.
        name.remove_prefix(1);
    } else if (!state.interpreter.subroutines.empty() &&
               state.interpreter.subroutines.contains(name)) {
        // The pushed position is just after the token, where getparam starts reading the caller's
        // arguments.
        push_call(state, state.script_pos, "defsub文のせいでスタックが溢れました。");
        jump_to_label(state, name);
        return;
    }
    if (entry && runs_in_phase(*entry, phase)) {
        if (!entry->handler)
            report_error(state, "エラー", msg("命令\"%s\"はこのエンジンではまだ使えません。", {name}));
        entry->handler(state);
        return;
    }
    // Built-ins barred from the current phase also get here, not just unknown names; the host is
    // asked in the game phase only.
    if (phase == Phase::Game && state.host->run_unknown_command(state, name)) return;
    report_error(state, "構文エラー", msg("不正な命令\"%s\"です。", {name}));
}

}  // namespace

// Most statements are a built-in command with no reset, trace or subroutine
// in the way; they go straight to the handler.
void dispatch_resolved_command(Core& state, std::string_view token, const CommandEntry* entry,
                               Phase phase) {
    ++state.interpreter.commands_run;
    // Each condition here rules out a branch of dispatch_in_full; a new check added there needs
    // its counterpart here, or this path will bypass it.
    if (entry && entry->handler && !state.interpreter.reset_pending && !state.trace.file &&
        state.interpreter.subroutines.empty() && runs_in_phase(*entry, phase)) {
        entry->handler(state);
        return;
    }
    dispatch_in_full(state, token, entry, phase);
}

}  // namespace kaleid
