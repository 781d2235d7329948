// Plug-in libraries: loaded by name from the game directory only, never from
// the system's search path. Scripts name Windows libraries, so "name.dll" is
// looked for as "name.so"; the name is matched like any other script file name.
#pragma once

#include <string>
#include <string_view>

namespace kaleid {

// The opened library, or nullptr with `error` set: not in the game directory,
// a name that leaves it, or a file that is no loadable library.
void* open_game_library(std::string_view script_name, std::string* error);
void* library_export(void* library, const char* name);
void close_library(void* library);

}  // namespace kaleid
