// Where commands that write pictures and reports may put them: inside the
// game directory (the current directory) and nowhere else.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kaleid {

// False for a script's file name that starts at a root or a drive, or climbs
// out with a ".." component.
bool name_stays_in_game_directory(std::string_view script_name);

// The path to write the named file under, as path_for_new_file gives it,
// with the directories it lies in created where missing. nullopt when the
// name leaves the game directory, by its text or through a link on the way,
// or when a directory cannot be made.
std::optional<std::string> prepare_output_path(std::string_view script_name);

}  // namespace kaleid
