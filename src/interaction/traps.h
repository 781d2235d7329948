// Click and timer traps: armed by scripts, polled by the interpreter before
// every statement.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kaleid {

struct InteractionFloor;

struct TimerTrap {
    bool on = false;
    std::string label;
    int64_t deadline_ms = 0;
    int32_t state = 0;
};

struct ClickTrap {
    std::string label;
    int32_t state = 0;  // 0 armed, 1 stopped, 2 fired while stopped
    bool right_click = false;
    bool in_skip = false;
};

struct TrapState {
    TimerTrap timer;
    ClickTrap click;
};

void poll_traps(InteractionFloor& state);
// Whether a poll could do anything at all: a timer trap is on or a click
// trap has a label.
bool traps_armed(const InteractionFloor& state);
// Whether polling again right after a poll, with no time passing and no new
// message, would change nothing: only an armed click trap takes another
// left-button-up from the queue at every poll.
bool traps_settled(const InteractionFloor& state);
void clear_click_trap_label(InteractionFloor& state);
void reset_traps(InteractionFloor& state);

struct CommandDecl;
std::span<const CommandDecl> trap_commands();

}  // namespace kaleid
