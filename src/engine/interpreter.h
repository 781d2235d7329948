// The main loop: walks the script from ScriptPos, hands text lines to the text
// output and commands to the dispatcher, until its phase ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/commands.h"
#include "engine/name_index.h"
#include "engine/statement_forms.h"

namespace kaleid {

struct Core;

// What reading the command token at one script position gave. The script
// never changes under a token once loaded, so the token, where reading it
// stopped and its table entry are kept instead of read again; and, once the
// command ran cleanly there, the compiled form of its parameters.
struct CachedStatement {
    enum class FormState : uint8_t { Unknown, None, Ready };
    int32_t position = -1;  // where the token starts; -1 for an empty slot
    int32_t after = 0;      // ScriptPos after the token and its blanks
    uint64_t generation = 0;
    const CommandEntry* entry = nullptr;
    // Bit 1 << phase: a built-in command with a handler that no user command
    // hides, and that runs in that phase.
    uint8_t direct_phases = 0;
    FormState form_state = FormState::Unknown;
    // Where a compiled run of the statement last stopped, and the first byte
    // after the separators there (the script bytes between them stay as they
    // are in one generation).
    int32_t stopped_at = -1;
    int32_t next_byte = 0;
    StatementForm form;
    std::string token;
};

// Direct-mapped by position: a loop's statements sit in distinct slots, and a
// clash only costs reading the token again.
constexpr size_t StatementCacheSlots = 4096;

struct InterpreterState {
    Phase phase = Phase::Define;  // of the running interpreter loop
    bool game_reached = false;
    bool restart_request = false;  // definereset
    bool closing = false;          // the player confirmed closing the window
    bool menu_reset_request = false;
    bool reset_pending = false;
    // The pretext subroutine ran for the text line at ScriptPos; it is not
    // called again when the line's text follows.
    bool pretext_called = false;
    // defsub names; definition order does not matter for lookup since every
    // entry of a name jumps to the same label.
    NameIndex subroutines;
    int64_t statements = 0;  // statements run, for the outside-event check
    // Every command run counts: state that only commands change (the sprite
    // slots' pictures) is known unchanged while it stays the same.
    uint64_t commands_run = 0;
    std::vector<CachedStatement> statement_cache;  // empty until the first command
};

// Forgets every cached token; called whenever the script buffer is loaded.
void clear_statement_cache(Core& state);

void run_interpreter(Core& state, Phase phase);

// Full-width decimal digits of a value, with "－" for negatives.
std::string fullwidth_number(int32_t value);

}  // namespace kaleid
