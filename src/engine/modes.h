// The reading modes: skip, auto, and whether unread text stops skipping.
#pragma once

namespace kaleid {

struct Core;

struct ModeState {
    bool skip_mode = false;
    bool auto_mode = false;
    bool kidoku_mode = true;
};

bool skip_mode_on(const Core& state);
void set_skip_mode(Core& state, bool on);
bool kidoku_mode_on(const Core& state);
bool auto_mode_on(const Core& state);
void set_auto_mode(Core& state, bool on);

}  // namespace kaleid
