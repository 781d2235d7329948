#include "graphics/spread.h"

#include <gtest/gtest.h>

#include <vector>

namespace kaleid {
namespace {

// Lengths around the 16-value steps and the 4-value words, and what lies
// past the end stays as it was.
TEST(Spread, EveryValueUnderItsThreeBytes) {
    for (int32_t pixels = 0; pixels <= 40; ++pixels) {
        std::vector<uint8_t> v(static_cast<size_t>(pixels));
        for (int32_t i = 0; i < pixels; ++i) v[i] = static_cast<uint8_t>(7 * i + 1);
        std::vector<uint8_t> out(static_cast<size_t>(3 * pixels + 5), 0xEE);
        spread_to_bytes(v.data(), out.data(), pixels);
        for (int32_t k = 0; k < 3 * pixels; ++k) ASSERT_EQ(out[k], v[k / 3]) << pixels << " pixels, byte " << k;
        for (size_t k = 3 * pixels; k < out.size(); ++k) ASSERT_EQ(out[k], 0xEE) << pixels;
    }
}

}  // namespace
}  // namespace kaleid
