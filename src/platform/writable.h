// Whether a file could be written at a path, asked before anything is
// written: the runs that would write it at their end learn at once that they
// cannot.
#pragma once

#include <string>

namespace kaleid {

// True when `path` can be created or replaced: its directory exists and takes
// new files, and the path is no directory. `why` says what is in the way.
// Nothing is created.
bool can_write_file(const std::string& path, std::string& why);

}  // namespace kaleid
