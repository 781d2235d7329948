// The main loop: walks the script from ScriptPos, hands text lines to the text
// output and commands to the dispatcher, until its phase ends.
#pragma once

#include <cstdint>
#include <string>

#include "engine/commands.h"
#include "engine/name_index.h"

namespace kaleid {

struct EngineState;

struct InterpreterState {
    Phase phase = Phase::Define;  // of the running interpreter loop
    bool game_reached = false;
    bool restart_request = false;  // definereset
    bool closing = false;          // the player confirmed closing the window
    bool menu_reset_request = false;
    bool reset_pending = false;
    // defsub names; definition order does not matter for lookup since every
    // entry of a name jumps to the same label.
    NameIndex subroutines;
    int64_t statements = 0;  // statements run, for the outside-event check
};

void run_interpreter(EngineState& state, Phase phase);

// Full-width decimal digits of a value, with "－" for negatives.
std::string fullwidth_number(int32_t value);

}  // namespace kaleid
