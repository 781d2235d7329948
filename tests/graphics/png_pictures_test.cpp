// PNG pictures: their alpha becomes the mask half of mode alpha, drawn exactly
// as the same picture given as a BMP with its mask; loose and in archives.
#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive/writers.h"
#include "engine/errors.h"
#include "graphics/blit.h"
#include "graphics/images.h"
#include "support/bmp_writer.h"
#include "support/game_dir.h"
#include "support/png_writer.h"
#include "support/surfaces.h"

namespace kaleid::test {
namespace {

// 0xAARRGGBB pixels with every kind of alpha, `cells` cells wide.
std::vector<uint32_t> rgba_pixels(int32_t w, int32_t h) {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // The factors spread the alpha over the range: x = 3, y = 0 gives 291 % 256 = 35. The
            // next two lines then force the first column to fully transparent and the second to
            // opaque, so both extremes occur in each picture at least two pixels wide.
            uint32_t a = static_cast<uint32_t>((x * 97 + y * 61) % 256);
            if (x == 0) a = 0;
            if (x == 1) a = 255;
            out.push_back(a << 24 | static_cast<uint32_t>(x * 40 + 3) << 16 | static_cast<uint32_t>(y * 50 + 9) << 8 |
                          static_cast<uint32_t>((x * y * 13) & 0xFF));
        }
    return out;
}

// The same picture as a BMP whose cells are each a colour half and a mask half.
std::string bmp_with_mask(int32_t w, int32_t h, int32_t cells, const std::vector<uint32_t>& argb) {
    // The width has to be a multiple of cells, or the last columns would be counted to a cell that
    // does not exist.
    const int32_t cw = w / cells;
    std::vector<uint32_t> rgb(static_cast<size_t>(2 * w * h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t p = argb[static_cast<size_t>(y * w + x)];
            // A mask is the inverse of alpha: opaque 255 becomes black 0, and transparent 0
            // becomes white 255.
            uint32_t m = 255 - (p >> 24);
            // Each cell takes up twice its width in the result. With w = 6 and 2 cells, cw is 3: x
            // = 4 lies in cell 1 at offset 1, so its colour goes to 1 * 6 + 1 = 7 and its mask to
            // 7 + 3 = 10.
            int32_t cell = x / cw, at = cell * 2 * cw + x % cw;
            rgb[static_cast<size_t>(y * 2 * w + at)] = p & 0xFFFFFF;
            rgb[static_cast<size_t>(y * 2 * w + at + cw)] = m << 16 | m << 8 | m;
        }
    return write_bmp24(2 * w, h, rgb);
}

// The background for the blends. Its pixels all differ, so a picture drawn one pixel off or mixed
// with the wrong neighbour changes the result.
Surface picture_of_pattern() {
    std::vector<uint32_t> rgb;
    for (int32_t i = 0; i < 12 * 6; ++i) rgb.push_back(static_cast<uint32_t>(i * 0x030507) & 0xFFFFFF);
    return picture(12, 6, rgb);
}

// Loads a tag, draws one cell of it over the pattern and returns the pattern. A load that fails
// throws ScriptError and ends the calling test.
Surface drawn(EngineState& state, const std::string& tag, int32_t cell) {
    Surface picture;
    load_image(state, picture, tag);
    picture.cell = cell;
    Surface screen = picture_of_pattern();
    // At the offset 2, 1 even the 8-pixel-wide picture fits into the 12 x 6 pattern, and some of
    // the pattern stays around it to show stray pixels.
    blit_surface(state, picture, screen, nullptr, 2, 1);
    return screen;
}

// The sizes are asserted first, so the loop never reads outside b. The assertions end only this
// function, at the first pixel that differs, and the caller goes on with its next case.
void expect_same(const Surface& a, const Surface& b, const std::string& what) {
    ASSERT_EQ(a.width, b.width) << what;
    ASSERT_EQ(a.height, b.height) << what;
    for (int32_t y = 0; y < a.height; ++y)
        for (int32_t x = 0; x < a.width; ++x)
            ASSERT_EQ(rgb_at(a, x, y), rgb_at(b, x, y)) << what << " at " << x << "," << y;
}

TEST(PngPictures, AlphaDrawsLikeTheBmpWithItsMask) {
    struct Case {
        int32_t w, h, cells, cell;
        const char* mode;
    };
    // The middle case draws the second of two cells, which fails if the mask halves are put after
    // the whole picture and not after each cell.
    for (Case c : {Case{3, 2, 1, 0, ":a;"}, Case{6, 4, 2, 1, ":a/2,100,0;"}, Case{8, 3, 1, 0, ":a;"}}) {
        TestEngine engine;
        std::vector<uint32_t> argb = rgba_pixels(c.w, c.h);
        engine.dir().write_bytes("p.png", write_png(c.w, c.h, argb));
        engine.dir().write_bytes("p.bmp", bmp_with_mask(c.w, c.h, c.cells, argb));
        std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        Surface from_png = drawn(engine.state(), std::string(c.mode) + "p.png", c.cell);
        // Apart from the extension the two tags are equal, so a difference can only come from how
        // the file was turned into a surface.
        Surface from_bmp = drawn(engine.state(), std::string(c.mode) + "p.bmp", c.cell);
        expect_same(from_png, from_bmp, what);
    }
}

// Outside mode alpha, and for a PNG without transparency, the picture is its colour alone.
TEST(PngPictures, WithoutAlphaModeOnlyTheColour) {
    TestEngine engine;
    std::vector<uint32_t> argb = rgba_pixels(4, 2);
    engine.dir().write_bytes("rgba.png", write_png(4, 2, argb));
    // The last argument leaves the alpha out of the file, so mode alpha finds no transparency to
    // build a mask from.
    engine.dir().write_bytes("rgb.png", write_png(4, 2, argb, false));
    for (const char* tag : {":c;rgba.png", ":a;rgb.png", "rgb.png"}) {
        Surface s;
        load_image(engine.state(), s, tag);
        // The width stays at 4. A mask half would have made it 8.
        ASSERT_EQ(s.width, 4) << tag;
        ASSERT_EQ(s.height, 2) << tag;
        // The colours have to come back unchanged even in the first column, where alpha is 0, so
        // they are not multiplied by alpha on the way.
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(rgb_at(s, x, y), argb[static_cast<size_t>(y * 4 + x)] & 0xFFFFFF);
    }
}

TEST(PngPictures, BrokenPngFailsToLoad) {
    TestEngine engine;
    std::string png = write_png(4, 2, rgba_pixels(4, 2));
    // The closing IEND chunk of a PNG is 12 bytes long, so cutting 20 also damages the chunk
    // before it.
    engine.dir().write_bytes("cut.png", png.substr(0, png.size() - 20));
    // The full 8-byte signature is there, so the file counts as a PNG and fails in decoding, not
    // as an unknown format.
    engine.dir().write_bytes("junk.png", "\x89PNG\r\n\x1a\n garbage");
    for (const char* tag : {"cut.png", "junk.png"}) {
        Surface s;
        std::string text;
        try {
            load_image(engine.state(), s, tag);
        } catch (const ScriptError& e) {
            text = to_utf8(e.text);
        }
        // The text stays empty when nothing is thrown, so a load that wrongly succeeds fails here
        // as well.
        EXPECT_NE(text.find("ロード失敗!"), std::string::npos) << tag;
    }
}

TEST(PngPictures, StoredArchiveEntryLoads) {
    TestEngine engine;
    std::vector<uint32_t> argb = rgba_pixels(3, 2);
    engine.dir().write_bytes("arc.kla", kla({{"cg\\p.png", write_png(3, 2, argb), MethodStored}}));
    engine.load("*define\nkla\ngame\n*start\nend\n");
    // The kla command in the define section opens the archive, so the script has to run before
    // load_image can find the entry. No loose p.png exists that could be read in its place.
    ASSERT_EQ(engine.run().stop, StopReason::End);
    Surface s;
    load_image(engine.state(), s, ":a;cg\\p.png");
    ASSERT_EQ(s.width, 6);
    // Pixel (1, 1) is entry 1 * 3 + 1 = 4. The picture is 3 wide, so x = 3 on the next line is the
    // first column of its mask half.
    EXPECT_EQ(rgb_at(s, 1, 1), argb[4] & 0xFFFFFF);
    EXPECT_EQ(rgb_at(s, 3, 0), 0xFFFFFFu);  // alpha 0: all of the picture below shows
}

}  // namespace
}  // namespace kaleid::test
