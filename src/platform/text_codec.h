// Shift_JIS (code page 932) and UTF-8 at the edges: window titles, message
// boxes, file names on disk, fonts, and the JSON and trace files for tools.
#pragma once

#include <string>
#include <string_view>

namespace kaleid {

// Bytes that do not convert become U+FFFD (or '?' towards CP932) so that a
// broken string still reaches the player rather than vanishing.
std::string cp932_to_utf8(std::string_view cp932);
std::string utf8_to_cp932(std::string_view utf8);

// For text whose every character must arrive (a script written in UTF-8):
// no replacement, but the offset of the first character that is not UTF-8 or
// has no CP932 form.
struct StrictConversion {
    bool ok = true;
    std::string text;       // the CP932 bytes, complete when ok
    size_t bad_offset = 0;  // into the UTF-8 input, when not ok
};
StrictConversion utf8_to_cp932_strict(std::string_view utf8);

}  // namespace kaleid
