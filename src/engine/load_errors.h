// Whether a missing picture or sound file ends the game with a load error or
// is skipped quietly (noloaderror). The loaders ask here before they report.
#pragma once

namespace kaleid {

struct Core;

struct LoadErrorState {
    bool suppressed = false;  // noloaderror; stays on for the life of the process
};

bool load_errors_suppressed(const Core& state);
void suppress_load_errors(Core& state);

}  // namespace kaleid
