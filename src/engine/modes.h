// The reading modes: skip, auto, and whether unread text stops skipping.
#pragma once

namespace kaleid {

struct EngineState;

struct ModeState {
    bool skip_mode = false;
    bool auto_mode = false;
    bool kidoku_mode = true;
};

bool skip_mode_on(const EngineState& state);
void set_skip_mode(EngineState& state, bool on);
bool kidoku_mode_on(const EngineState& state);
bool auto_mode_on(const EngineState& state);
void set_auto_mode(EngineState& state, bool on);

}  // namespace kaleid
