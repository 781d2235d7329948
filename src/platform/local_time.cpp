/*
 * Converts the current time, or a file's modification time, to calendar fields in the local time
 * zone.
 */
#include "platform/local_time.h"

#include <sys/stat.h>

#include <ctime>

namespace kaleid {

LocalTime local_time_now() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    // If the conversion fails, all fields are zero, including month and day.
    if (!::localtime_r(&now, &parts)) return LocalTime{};
    // tm counts years from 1900 and months from 0, so 105 and 0 become January 2005.
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                     parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

std::optional<LocalTime> file_modified_local_time(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    std::tm parts{};
    if (!::localtime_r(&info.st_mtime, &parts)) return std::nullopt;
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                     parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

}  // namespace kaleid
