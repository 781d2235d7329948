// BMP reading at every depth, writing, and the broken files that must end as
// a picture that could not be loaded rather than a crash.
#include "graphics/bmp.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/bmp_writer.h"
#include "support/game_dir.h"
#include "support/surfaces.h"

namespace kaleid {
namespace {

using test::bmp;
using test::BmpFile;
using test::rgb_at;
using test::write_bmp;

// Describes BMP files as BmpFile values, turns them into bytes with write_bmp and feeds them to
// dib_from_bmp_memory through load. For the valid formats each case carries a function that gives
// the expected colour at a position, so one loop can check them together. Headers the writer
// should not have to match with pixels are patched in the bytes instead, with width at offset 18
// and height at 22, low byte first. The writing test goes the other way, saving to the game
// directory and loading the bytes again.
constexpr int32_t W = 5, H = 3;  // odd width: every depth pads its rows

bool load(Surface& s, const std::string& bytes) {
    return dib_from_bmp_memory(s, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Adding 15, half of 31 rounded down, rounds to the nearest value: 12 becomes 3075 / 31 = 99,
// where plain division would give 98. Both 0 and 31 map exactly to 0 and 255.
uint32_t scale5(uint32_t v) {
    return (v * 255 + 15) / 31;
}
// The same rounding for six bits: 60 becomes 15331 / 63 = 243, where plain division would give
// 242.
uint32_t scale6(uint32_t v) {
    return (v * 255 + 31) / 63;
}

// expected_bits is the depth after loading, not that of the file: up to 8 bits becomes 8, and
// anything deeper becomes 24.
struct DepthCase {
    const char* name;
    BmpFile file;
    int expected_bits;
    std::function<uint32_t(int32_t x, int32_t y)> expected;  // 0xRRGGBB
};

// Pixels are listed row by row with the top row first, whatever order the file stores them in.
std::vector<uint32_t> values(const std::function<uint32_t(int32_t, int32_t)>& f) {
    std::vector<uint32_t> v;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) v.push_back(f(x, y));
    return v;
}

// Needs n of at least 2, since it divides by n - 1. With 16 entries the step is 17, from 0 up to
// 255.
std::vector<uint32_t> grey_ramp(int n) {
    std::vector<uint32_t> p;
    for (int i = 0; i < n; ++i) p.push_back(static_cast<uint32_t>(i * 255 / (n - 1)) * 0x010101);
    return p;
}

std::vector<DepthCase> depth_cases() {
    std::vector<DepthCase> cases;
    // The largest channels are 160, 180 and 120, so none spills into its neighbour. Each depends
    // on x and y differently, which exposes swapped channels as well as flipped rows.
    auto rgb24 = [](int32_t x, int32_t y) {
        return static_cast<uint32_t>(x * 40 << 16 | y * 90 << 8 | (x + y) * 20);
    };
    {
        BmpFile f = bmp(W, H, 1);
        f.palette = {0x102030, 0xA0B0C0};
        f.pixels = values([](int32_t x, int32_t y) { return static_cast<uint32_t>((x + y) % 2); });
        cases.push_back({"1-bit", f, 8,
                         [](int32_t x, int32_t y) { return (x + y) % 2 ? 0xA0B0C0u : 0x102030u; }});
    }
    {
        BmpFile f = bmp(W, H, 4);
        f.palette = grey_ramp(16);
        f.pixels =
            values([](int32_t x, int32_t y) { return static_cast<uint32_t>((x * 3 + y) % 16); });
        cases.push_back(
            {"4-bit", f, 8, [](int32_t x, int32_t y) { return grey_ramp(16)[(x * 3 + y) % 16]; }});
    }
    {
        BmpFile f = bmp(W, H, 8);
        // Red rises while green falls and blue runs at half speed, so entries are distinct and a
        // wrong channel order cannot pass for a wrong index.
        for (uint32_t i = 0; i < 256; ++i) f.palette.push_back(i << 16 | (255 - i) << 8 | i / 2);
        f.pixels = values(
            [](int32_t x, int32_t y) { return static_cast<uint32_t>((x * 50 + y * 7) % 256); });
        cases.push_back({"8-bit", f, 8, [](int32_t x, int32_t y) {
                             uint32_t i = (x * 50 + y * 7) % 256;
                             return i << 16 | (255 - i) << 8 | i / 2;
                         }});
    }
    {
        BmpFile f = bmp(W, H, 16);
        f.pixels = values([](int32_t x, int32_t y) {
            // The products reach 24 and 30 at most, so both fit in five bits.
            return static_cast<uint32_t>(x * 6 << 10 | y * 15 << 5 | 31);
        });
        cases.push_back({"16-bit 5-5-5", f, 24, [](int32_t x, int32_t y) {
                             return scale5(x * 6) << 16 | scale5(y * 15) << 8 | scale5(31);
                         }});
    }
    {
        BmpFile f = bmp(W, H, 16);
        f.compression = 3;
        // Green has six bits here, so its largest value, 2 * 30 = 60, would not fit in the 5-5-5
        // layout.
        f.masks = {0xF800, 0x07E0, 0x001F};
        f.pixels = values([](int32_t x, int32_t y) {
            return static_cast<uint32_t>(x * 7 << 11 | y * 30 << 5 | 1);
        });
        cases.push_back({"16-bit 5-6-5 bit fields", f, 24, [](int32_t x, int32_t y) {
                             return scale5(x * 7) << 16 | scale6(y * 30) << 8 | scale5(1);
                         }});
    }
    // 24-bit pictures in every layout a header can describe.
    const std::pair<const char*, std::function<void(BmpFile&)>> layouts[] = {
        {"24-bit", [](BmpFile&) {}},
        {"24-bit top-down", [](BmpFile& f) { f.height = -H; }},
        {"24-bit, 124-byte header", [](BmpFile& f) { f.header_size = 124; }},
        {"24-bit, pixels after a gap", [](BmpFile& f) { f.gap = 10; }},
        {"24-bit, data offset inside the headers", [](BmpFile& f) { f.data_offset = 0; }},
    };
    // The layouts share one set of pixels and one expected function: where the data sits and which
    // way the rows run must not alter the picture.
    for (const auto& [name, layout] : layouts) {
        BmpFile f = bmp(W, H, 24);
        layout(f);
        f.pixels = values(rgb24);
        cases.push_back({name, f, 24, rgb24});
    }
    {
        BmpFile f = bmp(W, H, 32);
        // The fourth byte is filled with ones and must not reach the 24-bit result.
        f.pixels = values([&](int32_t x, int32_t y) { return 0xFF000000u | rgb24(x, y); });
        cases.push_back({"32-bit", f, 24, rgb24});
    }
    {
        BmpFile f = bmp(W, H, 32);
        f.compression = 3;
        f.masks = {0xFF, 0xFF00, 0xFF0000};
        // Red in the low byte, blue in the third.
        f.pixels = values([&](int32_t x, int32_t y) {
            uint32_t v = rgb24(x, y);
            // Red moves from the third byte to the lowest and blue the other way, to match the
            // masks. A reader that ignored the masks would swap the two.
            return (v >> 16) | (v & 0xFF00) | (v & 0xFF) << 16;
        });
        cases.push_back({"32-bit bit fields", f, 24, rgb24});
    }
    return cases;
}

TEST(Bmp, EveryDepthLoads) {
    for (const DepthCase& c : depth_cases()) {
        Surface s;
        ASSERT_TRUE(load(s, write_bmp(c.file))) << c.name;
        EXPECT_EQ(s.width, W) << c.name;
        EXPECT_EQ(s.height, H) << c.name;
        EXPECT_EQ(s.bit_count, c.expected_bits) << c.name;
        // Even a 1-bit file with two colours ends up with a full palette of 256 entries.
        EXPECT_EQ(s.palette_count, c.expected_bits == 8 ? 256 : 0) << c.name;
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                EXPECT_EQ(rgb_at(s, x, y), c.expected(x, y)) << c.name << " at " << x << "," << y;
    }
}

TEST(Bmp, PaletteIndicesSurviveAndMissingEntriesAreBlack) {
    BmpFile f = bmp(4, 1, 4);
    f.colours_used = 3;
    f.palette = {0x111111, 0x222222, 0x333333};
    // Index 7 has no entry among the three given. The index itself must survive loading, while its
    // colour reads as black.
    f.pixels = {0, 2, 1, 7};
    Surface s;
    ASSERT_TRUE(load(s, write_bmp(f)));
    EXPECT_EQ(surface_pixel(s, 1, 0)[0], 2);
    EXPECT_EQ(surface_pixel(s, 3, 0)[0], 7);
    EXPECT_EQ(rgb_at(s, 1, 0), 0x333333u);
    EXPECT_EQ(rgb_at(s, 3, 0), 0u);
}

TEST(Bmp, RunLengthPixelsAreNotReadButThePictureLoads) {
    BmpFile f = bmp(2, 2, 8);
    f.compression = 1;
    f.palette = {0x000000, 0xFFFFFF};
    f.pixels = {1, 1, 1, 1};
    Surface s;
    ASSERT_TRUE(load(s, write_bmp(f)));
    EXPECT_EQ(s.width, 2);
    // Byte 4 is the first byte of palette entry 1, which is white.
    EXPECT_EQ(s.palette[4], 0xFF) << "the palette is read";
    EXPECT_EQ(surface_pixel(s, 0, 0)[0], 0) << "the pixels are not";
}

TEST(Bmp, TruncatedPixelsReadWhatIsThere) {
    BmpFile f = bmp(2, 3, 24);
    // The pixels are given top row first, but the file stores the bottom row first, so the cut
    // removes the top of the picture. A row is 6 bytes padded to 8, and the 3 bytes left after it
    // are one pixel of the middle row.
    f.pixels = {0x010101, 0x020202, 0x030303, 0x040404, 0x050505, 0x060606};
    std::string bytes = write_bmp(f);
    bytes.resize(54 + 8 + 3);  // the bottom row (8 bytes) and one pixel of the next
    Surface s;
    ASSERT_TRUE(load(s, bytes));
    EXPECT_EQ(rgb_at(s, 0, 2), 0x050505u);
    EXPECT_EQ(rgb_at(s, 1, 2), 0x060606u);
    EXPECT_EQ(rgb_at(s, 0, 1), 0x030303u);
    EXPECT_EQ(rgb_at(s, 1, 1), 0u);
    EXPECT_EQ(rgb_at(s, 0, 0), 0u);
}

TEST(Bmp, AHeaderClaimingALargePictureWithoutItsPixelsIsRefused) {
    // 16384 × 16384 24-bit is 768 MiB of pixels; 4096 × 1366 is just over 16 MiB.
    struct Case {
        int32_t width, height;
        size_t pixel_bytes;  // held after the headers
        bool loads;
    };
    // 2048 by 2048 needs 12 MiB and loads with no pixel bytes at all. 4096 by 1366 needs 16785408
    // bytes, 8192 over 16 MiB, and is refused when empty but loads when it holds a sixteenth of
    // them plus one 12288-byte row.
    for (const Case& c : {Case{16384, 16384, 0, false}, Case{16384, 16384, 1000, false},
                          Case{4096, 1366, 0, false}, Case{2048, 2048, 0, true},
                          Case{4096, 1366, 4096 * 3 * 1366 / 16 + 12288, true}}) {
        BmpFile f = bmp(1, 1, 24);
        f.pixels = {0};
        // Only the 54 header bytes are kept from a valid 1 by 1 file. The claimed size and the
        // bytes that follow can then be chosen independently.
        std::string bytes = write_bmp(f).substr(0, 54);
        for (int i = 0; i < 4; ++i) {
            bytes[18 + i] = static_cast<char>((static_cast<uint32_t>(c.width) >> (8 * i)) & 0xFF);
            bytes[22 + i] = static_cast<char>((static_cast<uint32_t>(c.height) >> (8 * i)) & 0xFF);
        }
        bytes.append(c.pixel_bytes, '\x40');
        Surface s;
        EXPECT_EQ(load(s, bytes), c.loads) << c.width << "x" << c.height << " with " << c.pixel_bytes;
    }
}

TEST(Bmp, MalformedFilesAreRefused) {
    BmpFile good = bmp(4, 4, 24);
    good.pixels.assign(16, 0x808080);
    auto with = [&](std::function<void(BmpFile&)> change) {
        BmpFile f = good;
        change(f);
        return f;
    };
    // Lets a case claim any size without the writer having to produce rows for it. The cast to
    // unsigned before shifting also carries negative sizes, INT32_MIN included, into the four
    // bytes unchanged.
    auto header_only = [&](std::function<void(BmpFile&)> change) {
        BmpFile f = good;
        change(f);
        f.pixels.clear();
        int32_t w = f.width, h = f.height;
        f.width = f.height = 0;  // written without pixels, then the header patched
        std::string bytes = write_bmp(f);
        for (int i = 0; i < 4; ++i) {
            bytes[18 + i] = static_cast<char>((static_cast<uint32_t>(w) >> (8 * i)) & 0xFF);
            bytes[22 + i] = static_cast<char>((static_cast<uint32_t>(h) >> (8 * i)) & 0xFF);
        }
        return bytes;
    };
    std::string valid = write_bmp(good);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"shorter than the headers", valid.substr(0, 53)},
        {"not BM", "BX" + valid.substr(2)},
        {"12-byte header",
         [&] {
             std::string b = valid;
             b[14] = 12;
             return b;
         }()},
        {"header larger than the file",
         [&] {
             std::string b = valid;
             // Low byte first, 00 10 is 0x1000, far more than the 102 bytes of a 4 by 4 file with
             // its headers.
             b[14] = '\x00', b[15] = '\x10';  // 4096
             return b;
         }()},
        {"zero width", header_only([](BmpFile& f) { f.width = 0; })},
        {"negative width", header_only([](BmpFile& f) { f.width = -4; })},
        {"zero height", header_only([](BmpFile& f) { f.height = 0; })},
        {"most negative height", header_only([](BmpFile& f) { f.height = INT32_MIN; })},
        {"width past the limit", header_only([](BmpFile& f) { f.width = 100000; })},
        {"size past the limit", header_only([](BmpFile& f) { f.width = f.height = 16000; })},
        {"huge both ways", header_only([](BmpFile& f) { f.width = f.height = 0x7FFFFFFF; })},
        {"2 bits per pixel", header_only([](BmpFile& f) { f.bit_count = 2; })},
        {"0 bits per pixel", header_only([](BmpFile& f) { f.bit_count = 0; })},
        {"64 bits per pixel", header_only([](BmpFile& f) { f.bit_count = 64; })},
        {"8-bit with 257 colours", write_bmp(with([](BmpFile& f) {
             // One more than eight bits can index. The 4-bit case below likewise goes one past its
             // 16.
             f.bit_count = 8;
             f.colours_used = 257;
         }))},
        {"4-bit with 17 colours", write_bmp(with([](BmpFile& f) {
             f.bit_count = 4;
             f.colours_used = 17;
         }))},
        {"8-bit with colours used 0xFFFFFFFF", write_bmp(with([](BmpFile& f) {
             f.bit_count = 8;
             f.colours_used = 0xFFFFFFFF;
         }))},
        {"data offset past the end",
         write_bmp(with([](BmpFile& f) { f.data_offset = 0xFFFFFFF0; }))},
        {"bit fields cut off",
         [&] {
             BmpFile f = good;
             f.bit_count = 32;
             f.compression = 3;
             f.pixels.clear();
             f.width = f.height = 0;
             std::string b = write_bmp(f);
             // Restores a plausible 4 by 4 size, so that the file is not refused merely for having
             // zero width.
             b[18] = 4, b[22] = 4;
             return b;
         }()},
        {"bit fields past a 44-byte header, cut off",
         [&] {
             BmpFile f = good;
             f.bit_count = 32;
             f.compression = 3;
             f.header_size = 44;
             f.pixels.clear();
             f.width = f.height = 0;
             // The headers end at 14 + 44 = 58, so a cut at 60 leaves two bytes where three masks
             // of four bytes should be.
             std::string b = write_bmp(f).substr(0, 60);
             b[18] = 4, b[22] = 4;
             return b;
         }()},
    };
    for (const Case& c : cases) {
        Surface s;
        // The surface starts with an image, so the checks below prove that a failed load also
        // drops what was there before.
        create_surface(s, 2, 2);
        EXPECT_FALSE(load(s, c.bytes)) << c.name;
        EXPECT_FALSE(surface_has_image(s)) << c.name;
    }
}

// A 24-bit file whose colour table is declared absurdly large still has no
// table to read: its pixels are simply not there.
TEST(Bmp, HugeColourTableOfATrueColourFileReadsNoPixels) {
    BmpFile f = bmp(2, 1, 24);
    // At four bytes an entry such a table would take 17179869180 bytes, more than 32 bits can
    // count, so the size must not wrap to something that looks usable.
    f.colours_used = 0xFFFFFFFF;
    // White pixels make any that were read by mistake stand out from the expected black.
    f.pixels = {0xFFFFFF, 0xFFFFFF};
    Surface s;
    ASSERT_TRUE(load(s, write_bmp(f)));
    EXPECT_EQ(rgb_at(s, 0, 0), 0u);
}

TEST(Bmp, WritingRoundTripsAndKeepsTheHeaderTrue) {
    test::TestEngine engine;  // the game directory is the current one
    test::GameDir& dir = engine.dir();
    Surface s;
    ASSERT_TRUE(dib_create(s, 3, 2, 24));
    // A row is 9 bytes of pixels in a stride of 12. The padding has to stay 0 because the reloaded
    // buffer is compared whole, padding included.
    for (size_t i = 0; i < s.pixels.size(); ++i)
        if (i % s.stride < 9) s.pixels[i] = static_cast<uint8_t>(i * 7 + 1);  // padding stays 0
    ASSERT_TRUE(dib_save_bmp_file(s, "t24.bmp"));
    std::string bytes = dir.read_bytes("t24.bmp");
    ASSERT_EQ(bytes.size(), 54u + 2 * 12);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<uint8_t>(bytes[10]), 54);
    EXPECT_EQ(static_cast<uint8_t>(bytes[28]), 24);
    Surface back;
    ASSERT_TRUE(load(back, bytes));
    EXPECT_EQ(back.pixels, s.pixels);

    Surface p;
    ASSERT_TRUE(dib_create(p, 3, 2, 8));
    // The fourth byte of each entry is kept at 0, since the whole palette is compared after
    // reloading.
    for (size_t i = 0; i < p.palette.size(); ++i)
        p.palette[i] = i % 4 == 3 ? 0 : static_cast<uint8_t>(i);
    for (int32_t x = 0; x < 3; ++x) surface_pixel(p, x, 0)[0] = static_cast<uint8_t>(200 + x);
    ASSERT_TRUE(dib_save_bmp_file(p, "t8.bmp"));
    bytes = dir.read_bytes("t8.bmp");
    // 256 entries of four bytes follow the 54 header bytes, so pixels start at 1078. Two rows of 3
    // bytes padded to 4 bring the file to 1086.
    const uint32_t offset = 54 + 1024;
    ASSERT_EQ(bytes.size(), offset + 2 * 4);
    // Joins three bytes, low byte first, which is enough for the values checked here, at most
    // 1086. Going through uint8_t keeps bytes above 127 from being sign-extended.
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) |
                                     static_cast<uint8_t>(bytes[at + 1]) << 8 |
                                     static_cast<uint8_t>(bytes[at + 2]) << 16);
    };
    EXPECT_EQ(u32(2), bytes.size());
    EXPECT_EQ(u32(10), offset) << "the pixel offset lies after the palette it writes";
    EXPECT_EQ(u32(46), 256u);
    ASSERT_TRUE(load(back, bytes));
    EXPECT_EQ(back.bit_count, 8);
    EXPECT_EQ(back.palette, p.palette);
    EXPECT_EQ(back.pixels, p.pixels);
}

}  // namespace
}  // namespace kaleid
