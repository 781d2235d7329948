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

}  // namespace kaleid
