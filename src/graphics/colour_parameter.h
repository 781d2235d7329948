// A colour parameter written "#rrggbb": exactly '#' and six hex digits, in
// the script's text or in a string.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kaleid {

struct Core;

// 0xRRGGBB; anything else is a syntax error.
int32_t read_hash_colour(Core& state);
// 0xRRGGBB of a seven-character "#rrggbb", nullopt for any other text.
std::optional<int32_t> parse_hash_colour(std::string_view text);

}  // namespace kaleid
