// config.txt in the game directory: settings given beside the script rather
// than in it. A line is read up to 255 bytes; lines naming nothing known are
// ignored.
#pragma once

#include <string_view>

namespace kaleid {

struct ConfigSettings {
    bool cd_fade_off = false;  // a line starting "cdfadeoff"
};

ConfigSettings parse_config(std::string_view text);

}  // namespace kaleid
