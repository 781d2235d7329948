// The blend table is the definition of every blend; the division-free form
// the blits may use instead must agree with it everywhere.
#include "graphics/blend.h"

#include <gtest/gtest.h>

namespace kaleid {
namespace {

TEST(BlendTable, IsTheFlooredProductOverTwoFiftyFive) {
    const BlendTable& table = blend_table();
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j) {
            ASSERT_EQ(table.t[i][j], i * j / 255) << i << " " << j;
            ASSERT_EQ(table.t[i][j], table.t[j][i]);
        }
    EXPECT_EQ(table.t[255][200], 200);
    EXPECT_EQ(table.t[128][128], 64);
}

TEST(BlendTable, DivisionFreeFormAgreesForEveryProduct) {
    for (uint32_t x = 0; x <= 65025; ++x) ASSERT_EQ(blend_divide(x), x / 255) << x;
    const BlendTable& table = blend_table();
    for (uint32_t i = 0; i < 256; ++i)
        for (uint32_t j = 0; j < 256; ++j) ASSERT_EQ(blend_divide(i * j), table.t[i][j]);
}

TEST(BlendTable, ScaleFactorGivesTheProductForEveryByte) {
    const BlendTable& table = blend_table();
    for (uint32_t g = 0; g < 255; ++g)
        for (uint32_t x = 0; x < 256; ++x)
            ASSERT_EQ((x * blend_scale_factor(g)) >> 16, table.t[x][g]) << x << " " << g;
}

}  // namespace
}  // namespace kaleid
