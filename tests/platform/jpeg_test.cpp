// JPEG decoding into the engine's layout: bottom-up BGR rows at the picture's
// own size; damaged streams decode as far as they go, garbage not at all.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/jpeg.h"
#include "support/jpeg_writer.h"

namespace kaleid {
namespace {

constexpr int32_t W = 64, H = 64, Stride = (W * 3 + 3) / 4 * 4;

// Top half red, bottom half blue, in bottom-up rows.
std::vector<uint8_t> halves() {
    std::vector<uint8_t> p(static_cast<size_t>(Stride * H));
    for (int32_t row = 0; row < H; ++row) {
        bool top = row >= H / 2;  // stored bottom-up
        for (int32_t x = 0; x < W; ++x) {
            uint8_t* px = &p[static_cast<size_t>(row * Stride + x * 3)];
            px[0] = top ? 0 : 255;
            px[1] = static_cast<uint8_t>(x * 3 + row);  // detail, so the scan is most of the file
            px[2] = top ? 255 : 0;
        }
    }
    return p;
}

TEST(Jpeg, RoundTripKeepsSizeRowOrderAndColours) {
    std::vector<uint8_t> jpeg = jpeg_encode(halves().data(), W, Stride, H, 95);
    ASSERT_FALSE(jpeg.empty());
    std::optional<JpegSize> size = jpeg_size(jpeg.data(), jpeg.size());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, W);
    EXPECT_EQ(size->height, H);
    std::vector<uint8_t> out(static_cast<size_t>(Stride * H));
    ASSERT_TRUE(jpeg_decode(jpeg.data(), jpeg.size(), out.data(), W, Stride, H));
    const uint8_t* bottom_row = &out[0];
    const uint8_t* top_row = &out[static_cast<size_t>((H - 1) * Stride)];
    EXPECT_GT(bottom_row[0], 200);  // blue
    EXPECT_LT(bottom_row[2], 50);
    EXPECT_GT(top_row[2], 200);  // red
    EXPECT_LT(top_row[0], 50);
}

TEST(Jpeg, TruncatedStreamStillDecodes) {
    std::vector<uint8_t> jpeg = jpeg_encode(halves().data(), W, Stride, H, 95);
    jpeg.resize(jpeg.size() * 3 / 4);
    std::vector<uint8_t> out(static_cast<size_t>(Stride * H));
    EXPECT_TRUE(jpeg_decode(jpeg.data(), jpeg.size(), out.data(), W, Stride, H));
}

TEST(Jpeg, AProgressivePictureWithTooManyScansIsRefused) {
    for (int scans : {1, 400, 600}) {
        std::string jpeg = test::progressive_scans_jpeg(W, H, scans);
        const auto* data = reinterpret_cast<const uint8_t*>(jpeg.data());
        std::vector<uint8_t> out(static_cast<size_t>(Stride * H));
        EXPECT_EQ(jpeg_decode(data, jpeg.size(), out.data(), W, Stride, H), scans <= 500) << scans;
    }
}

TEST(Jpeg, GarbageIsNoJpeg) {
    const uint8_t junk[] = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 5};
    EXPECT_FALSE(jpeg_size(junk, sizeof junk));
    EXPECT_FALSE(jpeg_size(junk, 0));
    std::vector<uint8_t> out(static_cast<size_t>(Stride * H));
    EXPECT_FALSE(jpeg_decode(junk, sizeof junk, out.data(), W, Stride, H));
}

}  // namespace
}  // namespace kaleid
