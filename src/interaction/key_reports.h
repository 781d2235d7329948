// The keys a button wait reports to the script once `getfunction`,
// `getzxc` and the other switches asked for them.
#pragma once

#include <cstdint>

namespace kaleid {

struct InteractionFloor;

// Per wait: Enter counts only after it has been seen up since the wait began.
struct KeyReportWait {
    bool enter_released = false;
};

// The code of the first reported key held now (−10 … −53), after waiting for
// its release (125 ms at most, except Space and Escape); 0 when none is.
// With escoutcursor, Escape over a button moves the pointer and reports 0.
int32_t poll_key_reports(InteractionFloor& state, KeyReportWait& wait, bool button_under_mouse);

}  // namespace kaleid
