// Cursor pictures from .cur, .ico, .ani and BMP files, and damaged ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/cursor_files.h"
#include "support/bmp_writer.h"
#include "support/cursor_writer.h"

namespace kaleid::test {
namespace {

// Builds cursor, icon, animation and BMP files in memory, decodes them and compares size, hot spot
// and pixels with what was put in. Strings from the file writers pass through bytes_of into
// decode_cursor_file, and rgba_at packs decoded pixels into the same 0xAARRGGBB form as kPixels,
// so both sides compare directly. The last test corrupts a good file in several ways and expects
// no picture at all.
std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The decoded picture holds four bytes a pixel in the order R, G, B, A, so alpha moves from last
// to the top byte: 00 FF 00 80 becomes 0x8000FF00.
uint32_t rgba_at(const CursorImage& c, int x, int y) {
    const uint8_t* p = &c.rgba[(static_cast<size_t>(y) * c.width + x) * 4];
    return static_cast<uint32_t>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2];
}

// 4 × 2: opaque red, transparent, opaque white, half-transparent green; then
// black, white, transparent, opaque blue.
const std::vector<uint32_t> kPixels = {0xFFFF0000, 0x00000000, 0xFFFFFFFF, 0x8000FF00,
                                       0xFF000000, 0xFFFFFFFF, 0x00000000, 0xFF0000FF};

TEST(CursorFiles, ThirtyTwoBitCursorKeepsItsAlphaAndHotSpot) {
    std::optional<CursorImage> c = decode_cursor_file(bytes_of(cursor_file(4, 2, kPixels, 32, 3, 1)));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->width, 4);
    EXPECT_EQ(c->height, 2);
    EXPECT_EQ(c->hot_x, 3);
    EXPECT_EQ(c->hot_y, 1);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rgba_at(*c, i % 4, i / 4), kPixels[i]) << i;
}

// At one bit a pixel only black, white and the mask survive, so transparent pixels are checked by
// their alpha byte alone.
TEST(CursorFiles, OneBitCursorTakesItsMask) {
    std::optional<CursorImage> c = decode_cursor_file(bytes_of(cursor_file(4, 2, kPixels, 1, 0, 0)));
    ASSERT_TRUE(c);
    EXPECT_EQ(rgba_at(*c, 0, 0), 0xFFFFFFFFu);  // red is above the threshold's line: white
    EXPECT_EQ(rgba_at(*c, 1, 0) >> 24, 0u);
    EXPECT_EQ(rgba_at(*c, 0, 1), 0xFF000000u);
    EXPECT_EQ(rgba_at(*c, 2, 1) >> 24, 0u);
}

TEST(CursorFiles, IconsAniAndBmp) {
    std::optional<CursorImage> icon = decode_cursor_file(bytes_of(cursor_file(4, 2, kPixels, 32, 0, 0, true)));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->hot_x, 2);  // an icon's hot spot is its middle
    EXPECT_EQ(icon->hot_y, 1);
    std::vector<uint32_t> blue(kPixels.size(), 0xFF0000FF);
    // The two frames have different hot spots, (1, 1) and (0, 0), so the hot spot tells which
    // frame was taken.
    std::optional<CursorImage> ani = decode_cursor_file(
        bytes_of(ani_file({cursor_file(4, 2, blue, 32, 1, 1), cursor_file(4, 2, kPixels, 32, 0, 0)})));
    ASSERT_TRUE(ani);
    EXPECT_EQ(rgba_at(*ani, 3, 1), 0xFF0000FFu);  // the first frame
    EXPECT_EQ(ani->hot_x, 1);
    std::optional<CursorImage> bmp = decode_cursor_file(bytes_of(write_bmp24(3, 2, {0xFF0000, 0x00FF00, 0x0000FF,
                                                                                0x101010, 0x202020, 0x303030})));
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->width, 3);
    // A 24-bit BMP has no alpha, so its pixels must come out opaque.
    EXPECT_EQ(rgba_at(*bmp, 2, 0), 0xFF0000FFu);
    EXPECT_EQ(bmp->hot_x, 0);
}

TEST(CursorFiles, DamagedFilesAreRefused) {
    std::string good = cursor_file(4, 2, kPixels, 32, 0, 0);
    // The RIFF literal is split because \xff followed directly by the A and C of ACON would be
    // read as one longer hex escape.
    std::vector<std::string> bad = {"", "\0\0\2\0", good.substr(0, 30), good.substr(0, good.size() - 1),
                                    ani_file({}), ani_file({"junk"}), "RIFF\xff\xff\xff\xff" "ACON", "BM"};
    std::string huge = good;
    // The directory header takes 6 bytes and its one entry 16, so the bitmap header starts at 22
    // with the width four bytes in. Low byte first, 01 10 reads as 0x1001.
    huge[22 + 4] = '\x01', huge[22 + 5] = '\x10';  // width 4097
    bad.push_back(huge);
    std::string too_far = good;
    too_far[18] = '\xf0';  // image offset past the end
    bad.push_back(too_far);
    for (const std::string& b : bad) EXPECT_FALSE(decode_cursor_file(bytes_of(b))) << b.size();
}

}  // namespace
}  // namespace kaleid::test
