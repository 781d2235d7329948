/*
 * Looks up a scripted key name, first in a table of words, then as a single letter or digit, then
 * as a function key. Matching is case-sensitive, so "A" is unknown.
 */
#include "platform/keys.h"

#include <array>
#include <utility>

namespace kaleid::vk {

std::optional<int32_t> key_from_name(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, int32_t>, 14> named{{
        {"return", Return}, {"escape", Escape}, {"space", Space}, {"tab", Tab},
        {"up", Up}, {"down", Down}, {"left", Left}, {"right", Right},
        {"pageup", Prior}, {"pagedown", Next}, {"insert", Insert},
        {"ctrl", Control}, {"alt", Menu}, {"shift", Shift},
    }};
    for (const auto& [text, code] : named)
        if (text == name) return code;
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 'a' && c <= 'z') return LetterA + (c - 'a');
        if (c >= '0' && c <= '9') return Digit0 + (c - '0');
    }
    // A lone "f" was already taken as the letter. "f12" gives n = 12 and F1 + 11 = 0x7B; "f0" and
    // "f13" have no key.
    if ((name.size() == 2 || name.size() == 3) && name[0] == 'f') {
        int n = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9') return std::nullopt;
            n = n * 10 + (name[i] - '0');
        }
        if (n >= 1 && n <= 12) return F1 + n - 1;
    }
    return std::nullopt;
}

}  // namespace kaleid::vk
