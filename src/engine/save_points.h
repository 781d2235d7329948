// Save points: the interpreter takes one before each statement while the
// text page is empty, and the save slots write the game as it stood there.
#pragma once

#include <cstdint>

namespace kaleid {

struct Core;

struct SaveState {
    bool save_points_on = true;  // saveon / saveoff
    bool error_save = false;     // errorsave
    int32_t save_points_taken = 0;
};

bool save_points_enabled(const Core& state);
// The pretext subroutine turns save points off until the page is shown.
void disable_save_point_once(Core& state);
void take_save_point(Core& state);
// With errorsave on, the game is saved into slot 999 before an error ends it.
void enable_error_save(Core& state);
void reset_save_state(Core& state);

}  // namespace kaleid
