// Between the running game and a save record: what a save point keeps of the
// game, and how a load puts a checked record back.
#pragma once

#include "save/save_record.h"

namespace kaleid {

struct TextFloor;

SaveRecord capture_save_record(const TextFloor& state);
// What the reader needs of the running game to read a file.
SaveLayout save_layout(const TextFloor& state);
// The page's lines as the tail keeps them.
std::vector<std::string> page_lines(const TextFloor& state);

// Stops what a load replaces: music, the CD, the wave player and the looping
// effects (one-shot effects play on).
void stop_sound_for_load(TextFloor& state);
// Replaces the game's saved state with the record's and rebuilds the screen
// and the sound from it.
void apply_save_record(TextFloor& state, const SaveRecord& record, const std::vector<std::string>& lines);

}  // namespace kaleid
