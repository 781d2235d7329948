// Save slots: the files a game is saved into and loaded from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kaleid {

struct TextFloor;

// The snapshot of the save point now pending, written from the game.
void write_save_point(TextFloor& state);
// Writes the snapshot (its tail appended by the first save) into the slot's
// file; the save-result value says 0 on success, 1 when it failed, and a
// failed save leaves the slot's old file as it was.
void save_slot(TextFloor& state, int32_t slot);
// Nothing for a missing slot; a damaged file is a script error that changes
// nothing. A load puts back the screen, the sound, the variables and the
// position, then takes a save point. True when a file was loaded.
bool load_slot(TextFloor& state, int32_t slot);
// The slot's file as the game would read it; nullopt when there is none.
std::optional<std::string> existing_slot_path(TextFloor& state, int32_t slot);
// With errorsave on, the game is saved into slot 999 before an error ends it.
void save_error_slot(TextFloor& state);

}  // namespace kaleid
