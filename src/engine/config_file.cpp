/*
 * Consumes the text line by line from the front and sets a flag when a line has the matching
 * prefix.
 */
#include "engine/config_file.h"

#include <algorithm>

namespace kaleid {

ConfigSettings parse_config(std::string_view text) {
    ConfigSettings settings;
    while (!text.empty()) {
        size_t end = text.find('\n');
        // The cap also covers npos, when the last line has no newline.
        std::string_view line = text.substr(0, std::min<size_t>(end, 255));
        if (line.substr(0, 9) == "cdfadeoff") settings.cd_fade_off = true;
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return settings;
}

}  // namespace kaleid
