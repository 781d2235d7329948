// The local wall clock, for the script's date and time commands. The engine's
// own timing uses Backend::now_ms instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kaleid {

struct LocalTime {
    int32_t year = 0;   // e.g. 2005
    int32_t month = 0;  // 1 … 12
    int32_t day = 0;    // 1 … 31
    int32_t hour = 0;   // 0 … 23
    int32_t minute = 0;
    int32_t second = 0;
};

LocalTime local_time_now();
// The last modification of a file, in local time; nullopt when it cannot be read.
std::optional<LocalTime> file_modified_local_time(const std::string& path);

}  // namespace kaleid
