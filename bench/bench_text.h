// Small helpers the text and font benchmarks share.
#pragma once

#include <cstdint>
#include <string>

#include "platform/text_codec.h"

namespace kaleid::bench {

// The Unicode code point of one Shift_JIS character.
inline uint32_t code_point(const std::string& unit) {
    std::string utf8 = cp932_to_utf8(unit);
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    if (utf8.size() == 3) return (s[0] & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F);
    if (utf8.size() == 2) return (s[0] & 0x1F) << 6 | (s[1] & 0x3F);
    return s[0];
}

}  // namespace kaleid::bench
