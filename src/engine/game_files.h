// The files a script may name: those inside the game directory (the save
// directory lies under it). A game downloaded from a stranger must not read,
// write or delete anything else on the player's machine.
#pragma once

#include <string_view>

namespace kaleid {

struct Core;

// Ends the run with a script error titled "エラー" when `name` would leave the
// game directory (an absolute path, a drive letter, a `..` above the top).
void check_game_file_name(Core& state, std::string_view name);

// The game's own script files and archives, which no script command deletes:
// "0.txt" … "99.txt", "00.txt" … "09.txt", "kaleid.zat", "kaleid.dat" at the
// top, and "arc.kla", "arc1.kla" … "arc9.kla" in any folder.
bool is_game_program_file(std::string_view name);

}  // namespace kaleid
