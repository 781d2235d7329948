// The files a run writes (--dump-state, --screenshot, --trace,
// --record-audio) are checked before the game starts, so that an hour's
// play-through does not end without its results.
#pragma once

#include <string>

namespace kaleid {

struct Options;

// False with `error` naming the option, the path and what is in the way.
bool check_output_paths(const Options& options, std::string& error);

}  // namespace kaleid
