// Save slots: the files a game is saved into and loaded from.
#pragma once

namespace kaleid {

struct TextFloor;

// With errorsave on, the game is saved into slot 999 before an error ends it.
void save_error_slot(TextFloor& state);

}  // namespace kaleid
