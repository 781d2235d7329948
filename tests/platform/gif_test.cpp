// GIF decoding into the engine's layout: the first frame at its place on the
// screen, through its palette, transparent pixels left alone; damaged and
// oversized files refused with the decoder's reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gif.h"
#include "support/gif_writer.h"

namespace kaleid {
namespace {

using test::GifFile;

const uint8_t* bytes_of(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

int32_t stride_of(int32_t width) { return (width * 3 + 3) / 4 * 4; }

// 0xRRGGBB at (x, y) from the top of bottom-up BGR rows.
uint32_t rgb_at(const std::vector<uint8_t>& pixels, int32_t width, int32_t height, int32_t x, int32_t y) {
    const uint8_t* p = &pixels[static_cast<size_t>((height - 1 - y) * stride_of(width) + x * 3)];
    return p[0] | p[1] << 8 | p[2] << 16;
}

// A 5 × 4 screen; a 3 × 2 frame at (1, 1) with index 2 transparent.
GifFile small_frame() {
    GifFile f;
    f.screen_width = 5;
    f.screen_height = 4;
    f.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    f.transparent = 2;
    f.left = 1;
    f.top = 1;
    f.width = 3;
    f.height = 2;
    f.pixels = {1, 2, 3, 3, 0, 1};
    return f;
}

std::vector<uint8_t> decode(const std::string& gif, int32_t w, int32_t h, uint8_t fill, bool* ok,
                            std::string* error = nullptr) {
    std::vector<uint8_t> pixels(static_cast<size_t>(stride_of(w) * h), fill);
    *ok = gif_decode(bytes_of(gif), gif.size(), pixels.data(), w, stride_of(w), h, error);
    return pixels;
}

TEST(Gif, FramePaletteAndTransparency) {
    for (bool local : {false, true}) {
        GifFile f = small_frame();
        f.local_palette = local;
        std::string gif = test::write_gif(f);
        std::optional<GifSize> size = gif_size(bytes_of(gif), gif.size());
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, 5);
        EXPECT_EQ(size->height, 4);
        bool ok = false;
        std::vector<uint8_t> p = decode(gif, 5, 4, 0x11, &ok);
        ASSERT_TRUE(ok);
        const uint32_t untouched = 0x111111;
        const uint32_t expected[4][5] = {
            {untouched, untouched, untouched, untouched, untouched},
            {untouched, 0xFF0000, untouched, 0x0000FF, untouched},  // index 2 is transparent
            {untouched, 0x0000FF, 0x000000, 0xFF0000, untouched},
            {untouched, untouched, untouched, untouched, untouched},
        };
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(rgb_at(p, 5, 4, x, y), expected[y][x]) << x << "," << y;
    }
}

TEST(Gif, InterlacedRowsLandInPictureOrder) {
    GifFile f;
    f.screen_width = 2;
    f.screen_height = 10;
    f.palette.resize(16);
    for (uint32_t i = 0; i < 16; ++i) f.palette[i] = i * 0x0F0F0F;
    f.width = 2;
    f.height = 10;
    f.interlaced = true;
    for (uint8_t y = 0; y < 10; ++y) f.pixels.insert(f.pixels.end(), {y, static_cast<uint8_t>(y + 1)});
    bool ok = false;
    std::vector<uint8_t> p = decode(test::write_gif(f), 2, 10, 0, &ok);
    ASSERT_TRUE(ok);
    for (int32_t y = 0; y < 10; ++y) {
        EXPECT_EQ(rgb_at(p, 2, 10, 0, y), static_cast<uint32_t>(y) * 0x0F0F0F);
        EXPECT_EQ(rgb_at(p, 2, 10, 1, y), static_cast<uint32_t>(y + 1) * 0x0F0F0F);
    }
}

TEST(Gif, ScreenWithoutSizeTakesTheFramesExtent) {
    GifFile f = small_frame();
    f.screen_width = 0;
    f.screen_height = 0;
    std::string gif = test::write_gif(f);
    std::optional<GifSize> size = gif_size(bytes_of(gif), gif.size());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 4);
    EXPECT_EQ(size->height, 3);
}

TEST(Gif, HostileFilesAreRefusedWithAReason) {
    GifFile big = small_frame();
    big.width = 6;  // wider than its 5-pixel screen
    big.pixels.assign(12, 1);
    GifFile no_palette = small_frame();
    no_palette.local_palette = true;
    std::string no_palette_gif = test::write_gif(no_palette);
    no_palette_gif[no_palette_gif.find('\x2C') + 9] = 0;  // the frame's palette flag off: none at all
    std::string truncated = test::write_gif(small_frame());
    truncated.resize(truncated.size() - 6);
    const std::string cases[] = {test::write_gif(big), no_palette_gif, truncated, "GIF89a", "not a gif at all"};
    for (const std::string& gif : cases) {
        bool ok = true;
        std::string error;
        decode(gif, 5, 4, 0, &ok, &error);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(error.empty());
    }
}

TEST(Gif, HugeScreenIsReportedAsItsSize) {
    // The picture limits belong to the engine: the decoder only reports the size.
    GifFile f = small_frame();
    f.screen_width = 65535;
    f.screen_height = 65535;
    std::string gif = test::write_gif(f);
    std::optional<GifSize> size = gif_size(bytes_of(gif), gif.size());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 65535);
    bool ok = true;
    decode(gif, 5, 4, 0, &ok);  // a size other than its own is refused
    EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace kaleid
