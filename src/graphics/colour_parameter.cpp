/*
 * Turns a colour written as '#' and six hex digits into one integer, taken straight from the
 * script text or from a string read there.
 */
#include "graphics/colour_parameter.h"

#include "engine/core.h"
#include "engine/errors.h"
#include "engine/readers.h"

namespace kaleid {
namespace {

[[noreturn]] void bad_colour(Core& state) {
    report_error(state, "構文エラー",
                 msg("カラー指定が間違っています。HTMLと同じ形式（例：#75fe1b）で指定してください。"));
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<int32_t> parse_hash_colour(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    int32_t value = 0;
    for (size_t i = 1; i < 7; ++i) {
        const int d = hex_digit(text[i]);
        if (d < 0) return std::nullopt;
        // Each digit moves the earlier ones up four bits: "#75fe1b" gives 0x7, 0x75 and finally
        // 0x75FE1B, so six digits stay within 24 bits.
        value = value * 16 + d;
    }
    return value;
}

int32_t read_hash_colour(Core& state) {
    skip_blanks(state);
    if (take_byte(state, '#')) {
        const int32_t value = read_color(state);
        state.script_pos += 6;
        return value;
    }
    const char c = current_byte(state);
    // bad_colour does not return, so read_string runs only at a quote or '$'.
    if (c != '"' && c != '$') bad_colour(state);
    const std::optional<int32_t> value = parse_hash_colour(read_string(state));
    if (!value) bad_colour(state);
    return *value;
}

}  // namespace kaleid
