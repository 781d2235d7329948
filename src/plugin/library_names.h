// A script names a plug-in as one string: the library file, then '/' and an
// option text for it (the '/' and the options may be left out).
#pragma once

#include <string>
#include <string_view>

namespace kaleid {

struct LibraryName {
    std::string library;
    std::string options;
};

LibraryName split_library_name(std::string_view text);
// Plug-ins come from the game directory itself: a name with a directory
// part, a drive, an absolute path or ".." names no plug-in.
bool plugin_library_allowed(std::string_view library);

}  // namespace kaleid
