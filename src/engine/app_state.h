// The application record: directories, switches and settings of the process,
// which every layer may read (the temporary directory, the game directory).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/files.h"

namespace kaleid {

struct AppState {
    std::string game_dir;
    std::string temp_dir;  // private, removed at exit; ends without '/'
    InstanceLock instance_lock;
    bool debug_switch = false;  // the debug marker file exists
    bool cd_fade_off = false;   // config.txt "cdfadeoff"
    std::optional<uint32_t> fixed_seed;  // --seed, or 0 in headless runs
    bool window_shown = false;
    int32_t window_width = 0;
    int32_t window_height = 0;
    bool window_timer_on = false;  // the main window's 10 ms timer
    // Whether the text shown is recorded for the state dump; a run without
    // one keeps nothing that grows with play time.
    bool keep_transcript = true;
    std::string cd_drive_name;     // Shift_JIS; empty = the default drive
};

}  // namespace kaleid
