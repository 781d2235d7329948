// The wait over the button table: the number of the button clicked, or a
// negative code for the reported keys, the wheel, a right click, a time-out
// and leaving the button area.
#pragma once

#include <cstdint>

namespace kaleid {

struct InteractionFloor;

// Runs with the table's text and select modes as the calling command set
// them; the table is kept. `keep_window`: the text window stays on the
// screen when the pointer leaves the button area.
int32_t button_wait(InteractionFloor& state, bool keep_window = false);

}  // namespace kaleid
