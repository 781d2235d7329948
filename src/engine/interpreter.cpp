#include "engine/interpreter.h"

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/callstack.h"
#include "engine/core.h"
#include "engine/errors.h"
#include "engine/host.h"
#include "engine/labels.h"
#include "engine/read_flags.h"
#include "engine/readers.h"
#include "engine/save_points.h"
#include "engine/script.h"

namespace kaleid {

std::string fullwidth_number(int32_t value) {
    // The magnitude of INT32_MIN does not fit 32 bits.
    int64_t magnitude = value;
    std::string out;
    if (magnitude < 0) {
        out += "\x81\x7C";  // －
        magnitude = -magnitude;
    }
    std::string digits;
    do {
        digits.insert(0, 1, static_cast<char>(0x4F + magnitude % 10));  // ０ is 0x82 0x4F
        digits.insert(0, 1, '\x82');
        magnitude /= 10;
    } while (magnitude > 0);
    return out + digits;
}

namespace {

constexpr std::array<bool, 256> separators = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {' ', '\t', '\n', ':', '~'}) table[c] = true;
    return table;
}();

bool is_separator(char c) { return separators[static_cast<unsigned char>(c)]; }

uint8_t phase_bit(Phase phase) { return static_cast<uint8_t>(1u << static_cast<unsigned>(phase)); }

// Kept out of line so that the cached case stays a few instructions.
[[gnu::noinline]] CachedStatement& read_uncached_token(Core& state) {
    std::vector<CachedStatement>& cache = state.interpreter.statement_cache;
    if (cache.empty()) cache.resize(StatementCacheSlots);
    int32_t start = state.script_pos;
    CachedStatement& slot = cache[static_cast<size_t>(start) & (StatementCacheSlots - 1)];
    slot.position = -1;  // an error while reading leaves the slot empty
    slot.token = read_token(state);
    slot.entry = resolve_command(slot.token);
    slot.after = state.script_pos;
    slot.generation = state.readers.generation;
    bool hidden = slot.token[0] != '_' && !state.interpreter.subroutines.empty() &&
                  state.interpreter.subroutines.contains(slot.token);
    bool plain = slot.entry && slot.entry->handler && !hidden;
    slot.direct_phases = 0;
    for (Phase phase : {Phase::Define, Phase::Game})
        if (plain && runs_in_phase(*slot.entry, phase)) slot.direct_phases |= phase_bit(phase);
    slot.form_state = CachedStatement::FormState::Unknown;
    slot.form.run = nullptr;
    slot.stopped_at = -1;
    slot.position = start;
    return slot;
}

// Reads the command token at ScriptPos, or takes what an earlier read there gave.
CachedStatement& read_command_token(Core& state) {
    std::vector<CachedStatement>& cache = state.interpreter.statement_cache;
    int32_t start = state.script_pos;
    if (!cache.empty()) {
        CachedStatement& slot = cache[static_cast<size_t>(start) & (StatementCacheSlots - 1)];
        if (slot.position == start && slot.generation == state.readers.generation) {
            state.script_pos = slot.after;
            return slot;
        }
    }
    return read_uncached_token(state);
}

// After a clean run of the handler: the compiled form of the statement that
// started at `start`, when its slot still holds it and nothing it was read
// with has changed since.
[[gnu::noinline]] void compile_statement(Core& state, int32_t start, uint64_t generation) {
    std::vector<CachedStatement>& cache = state.interpreter.statement_cache;
    CachedStatement& slot = cache[static_cast<size_t>(start) & (StatementCacheSlots - 1)];
    if (slot.position != start || slot.generation != generation || state.readers.generation != generation ||
        !parses_cacheable(state))
        return;
    StatementForm form;
    bool compiled = slot.entry->compiler(state, slot.after, form) && form.run;
    slot.form = std::move(form);
    if (!compiled) slot.form.run = nullptr;
    slot.form_state = compiled ? CachedStatement::FormState::Ready : CachedStatement::FormState::None;
}

bool runs_directly(const Core& state, const CachedStatement& statement, Phase phase) {
    return (statement.direct_phases & phase_bit(phase)) && !state.interpreter.reset_pending && !state.trace.file;
}

// A built-in command with nothing in its way (no reset pending, no trace)
// runs from its compiled form, or through its handler, which also gives the
// compiled form at its first clean run; anything else takes the full dispatch.
// True when the compiled form ran.
bool run_statement(Core& state, CachedStatement& statement, Phase phase) {
    ++state.interpreter.commands_run;
    if (runs_directly(state, statement, phase)) {
        if (statement.form.run && statement.form.run(state, statement.form)) return true;
        const CommandEntry& entry = *statement.entry;
        bool learn = statement.form_state == CachedStatement::FormState::Unknown && entry.compiler &&
                     state.readers.cache_parses;
        int32_t start = statement.position;
        uint64_t generation = state.readers.generation;
        entry.handler(state);
        if (learn) compile_statement(state, start, generation);
        return false;
    }
    dispatch_resolved_command(state, statement.token, statement.entry, phase);
    return false;
}

// How many separators may still be stepped over before the next outside-event check.
int32_t separators_allowed(const InterpreterState& in) {
    return static_cast<int32_t>(0x3FF - (in.statements & 0x3FF));
}

// The end of the separator run at ScriptPos, short of the next outside-event check.
int32_t separator_run_end(const Core& state) {
    const char* b = state.script.buffer.data();
    int32_t end = state.script_pos;
    int32_t limit = end + separators_allowed(state.interpreter);
    while (end < limit && is_separator(b[end])) ++end;
    return end;
}

// Counts the separators up to `end` as statements and marks them read.
void step_over_separators(Core& state, int32_t end, bool flags_present) {
    if (flags_present) update_read_flags_range(state, state.script_pos, end);
    state.interpreter.statements += end - state.script_pos;
    state.script_pos = end;
}

// What the main loop does before each statement, while nothing but compiled
// statements runs: those change none of the hooks (no trap is armed, no
// reset or menu request comes, the page and the read flags stay as they
// are), so each statement is found and run straight after the separators
// and hooks before it. Stops short of the outside-event check, saying false;
// or at a statement it does not run itself, saying true, with everything
// before that statement done.
bool run_compiled_chain(Core& state, Phase phase, bool save_point_due, bool flags_present,
                        CachedStatement* last) {
    InterpreterState& in = state.interpreter;
    int32_t& pos = state.script_pos;
    const char* b = state.script.buffer.data();
    CachedStatement* cache = in.statement_cache.data();
    uint64_t generation = state.readers.generation;
    uint8_t direct = phase_bit(phase);
    for (;;) {
        if (((in.statements + 1) & 0x3FF) == 0) return false;
        ++in.statements;
        if (last->stopped_at == pos && last->next_byte - pos <= separators_allowed(in)) {
            if (last->next_byte != pos) step_over_separators(state, last->next_byte, flags_present);
        } else if (is_separator(b[pos])) {
            int32_t end = separator_run_end(state);
            if (!is_separator(b[end])) {
                last->stopped_at = pos;
                last->next_byte = end;
            }
            step_over_separators(state, end, flags_present);
        }
        if (save_point_due) take_save_point(state);
        if (flags_present) update_read_flags(state);
        if (is_separator(b[pos])) {
            ++pos;
            continue;
        }
        CachedStatement& statement = cache[static_cast<size_t>(pos) & (StatementCacheSlots - 1)];
        // No reset is pending and no trace is written: the statement before ran from its form.
        if (statement.position != pos || statement.generation != generation || !statement.form.run ||
            !(statement.direct_phases & direct))
            return true;
        pos = statement.after;
        if (!statement.form.run(state, statement.form)) {
            pos = statement.position;  // the full dispatch runs its handler
            return true;
        }
        last = &statement;
    }
}

}  // namespace

void clear_statement_cache(Core& state) {
    for (CachedStatement& slot : state.interpreter.statement_cache) slot.position = -1;
    forget_parses(state);
}

void run_interpreter(Core& state, Phase phase) {
    InterpreterState& in = state.interpreter;
    Host& host = *state.host;
    in.phase = phase;
    if (phase == Phase::Define) {
        jump_to_label(state, "define");
        host.clear_click_trap_label(state);
        in.game_reached = false;
    }
    skip_blanks(state);
    in.pretext_called = false;
    // Whether a save point is due and read flags are kept: stepping over
    // separators changes neither, so they are asked again only after anything
    // else ran. The traps likewise, and after every poll.
    bool hooks_known = false, save_point_due = false, flags_present = false;
    bool traps_known = false;
    Host::TrapHooks traps;
    // Whether a compiled chain stopped at a statement with the hooks before it done.
    bool hooks_done = false;
    while (!in.restart_request) {
        int32_t& pos = state.script_pos;
        if (!hooks_done) {
            if (in.menu_reset_request) {
                host.reset_game(state);
                in.menu_reset_request = false;
                hooks_known = traps_known = false;
            }
            if (!traps_known) {
                traps = host.trap_hooks(state);
                traps_known = true;
            }
            if (traps.armed) {
                int32_t before_traps = pos;
                host.poll_traps(state);
                traps_known = false;
                if (pos != before_traps) hooks_known = false;
            }
            // The window must stay responsive even in a script that never waits.
            if ((++in.statements & 0x3FF) == 0) {
                host.check_outside_events(state);
                hooks_known = traps_known = false;
            }
            if (!hooks_known) {
                save_point_due =
                    phase == Phase::Game && host.text_page_is_empty(state) && save_points_enabled(state);
                flags_present = read_flags_present(state);
                hooks_known = true;
            }
            if (!traps_known) {
                traps = host.trap_hooks(state);
                traps_known = true;
            }
            const char* b = state.script.buffer.data();
            // A run of separators is walked in this one pass: nothing between two
            // of them can change what the hooks see, so the traps are polled once
            // and the save point is taken only before the byte after the run, with
            // every byte of the run still marked read. The run stops short of the
            // next outside-event check, which lets engine time pass in headless runs.
            if (is_separator(b[pos]) && traps.settled)
                step_over_separators(state, separator_run_end(state), flags_present);
            if (save_point_due) take_save_point(state);
            if (flags_present) update_read_flags(state);
            if (is_separator(b[pos])) {
                ++pos;
                continue;
            }
        }
        hooks_done = false;
        hooks_known = traps_known = false;
        note_statement(state.coverage, pos);
        const char* b = state.script.buffer.data();
        unsigned char c = static_cast<unsigned char>(b[pos]);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') {
            CachedStatement& statement = read_command_token(state);
            bool compiled = run_statement(state, statement, phase);
            if (phase == Phase::Define && in.game_reached) return;
            if (in.closing) return;
            // A compiled statement changes no hook, so the ones asked before it still hold.
            // Counting lines needs every statement to come back here.
            if (compiled && !state.coverage.on && !host.trap_hooks(state).armed && !in.menu_reset_request &&
                !in.restart_request) {
                hooks_known = true;
                hooks_done = run_compiled_chain(state, phase, save_point_due, flags_present, &statement);
            }
        } else if (c == '\0') {
            report_end_of_script(state);
        } else if (c == '*') {
            pass_label_line(state);
        } else if (c == ';') {
            const char* nl = static_cast<const char*>(std::memchr(b + pos, '\n', state.script.length - pos));
            pos = nl ? static_cast<int32_t>(nl - b) : state.script.length;
        } else {
            host.run_text_line(state, phase);
        }
    }
}

}  // namespace kaleid
