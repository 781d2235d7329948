// The SPB decoder against hand-made bit streams and the tests' own writer, and
// the engine's encoder against the decoder.
#include <gtest/gtest.h>

#include <random>

#include "archive/writers.h"
#include "graphics/spb.h"

namespace kaleid::test {
namespace {

// The pixel at (x, y) counted from the top, read straight from the bottom-up
// rows so that the surface layout itself is checked.
Rgb pixel(const Surface& s, int x, int y) {
    const uint8_t* p = s.pixels.data() + static_cast<size_t>(s.height - 1 - y) * s.stride + x * 3;
    return {p[2], p[1], p[0]};
}

bool decode(const std::string& bytes, Surface& out) {
    return spb_decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}

void expect_picture(const Surface& s, const Picture& p) {
    ASSERT_EQ(s.width, p.width);
    ASSERT_EQ(s.height, p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) ASSERT_EQ(pixel(s, x, y), p.at(x, y)) << x << "," << y;
}

TEST(Spb, HandMadeStreamCoversOrderCodesAndPlanes) {
    Bits b;
    b.put(2, 16);
    b.put(2, 16);
    // Blue: 10, then code 0 keeps it for the other three pixels (and the
    // fourth, past the end).
    b.put(10, 8);
    b.put(0, 3);
    // Green, straight after without realignment: code 6 gives absolute values.
    b.put(0, 8);
    b.put(6, 3);
    for (uint32_t v : {20u, 30u, 40u, 99u}) b.put(v, 8);
    // Red: code 7 with bit 1 is two bits a delta: +1, +2, -1, -0.
    b.put(250, 8);
    b.put(7, 3);
    b.put(1, 1);
    for (uint32_t m : {1u, 3u, 2u, 0u}) b.put(m, 2);
    Surface s;
    ASSERT_TRUE(decode(b.bytes, s));
    ASSERT_EQ(s.width, 2);
    ASSERT_EQ(s.height, 2);
    EXPECT_EQ(s.stride, 8);
    ASSERT_EQ(s.pixels.size(), 16u);
    // The visiting order is (0,0), (1,0), then the second row right to left.
    EXPECT_EQ(pixel(s, 0, 0), (Rgb{250, 0, 10}));
    EXPECT_EQ(pixel(s, 1, 0), (Rgb{251, 20, 10}));
    EXPECT_EQ(pixel(s, 1, 1), (Rgb{253, 30, 10}));
    EXPECT_EQ(pixel(s, 0, 1), (Rgb{252, 40, 10}));
}

TEST(Spb, DeltaCodes) {
    struct Case {
        uint32_t code;  // 3 bits, or 4 for code 7 with its extra bit
        int code_bits, k;
        uint8_t start;
        std::vector<uint32_t> m;
        std::vector<uint8_t> expected;
    };
    std::vector<Case> cases = {
        {0b1110, 4, 1, 255, {1, 0, 1, 1}, {0, 0, 1, 2}},            // +1 wraps 255 to 0
        {0b1111, 4, 2, 5, {1, 2, 3, 0}, {6, 5, 7, 7}},              // +1 -1 +2 -0
        {1, 3, 3, 0, {4, 5, 7, 6}, {254, 1, 5, 2}},                 // -2 wraps, +3, +4, -3
        {5, 3, 7, 100, {127, 126, 0, 1}, {164, 101, 101, 102}},     // +64, -63
        {0, 3, 0, 77, {}, {77, 77, 77, 77}},                        // code 0 repeats
        {6, 3, 8, 1, {200, 0, 255, 9}, {200, 0, 255, 9}},           // absolute
    };
    for (const Case& c : cases) {
        Bits b;
        b.put(5, 16);
        b.put(1, 16);
        for (int plane = 0; plane < 3; ++plane) {
            b.put(c.start, 8);
            b.put(c.code, c.code_bits);
            for (uint32_t m : c.m) b.put(m, c.k);
        }
        Surface s;
        ASSERT_TRUE(decode(b.bytes, s)) << c.code;
        EXPECT_EQ(pixel(s, 0, 0).b, c.start);
        for (int x = 1; x < 5; ++x) {
            EXPECT_EQ(pixel(s, x, 0).b, c.expected[x - 1]) << "code " << c.code << " x " << x;
            EXPECT_EQ(pixel(s, x, 0).r, c.expected[x - 1]);
        }
    }
}

Picture random_picture(int w, int h, uint32_t seed, int spread) {
    std::mt19937 random(seed);
    int r = 128, g = 64, bl = 32;
    return make_picture(w, h, [&](int x, int y) {
        if (spread > 255) return Rgb{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                                     static_cast<uint8_t>(random())};
        r += static_cast<int>(random() % (2 * spread + 1)) - spread;
        g += static_cast<int>(random() % (2 * spread + 1)) - spread;
        bl += (x + y) % 3 == 0 ? 1 : 0;
        return Rgb{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(bl)};
    });
}

TEST(Spb, DecodesTheTestWritersPictures) {
    const int sizes[][2] = {{1, 1}, {1, 6}, {6, 1}, {2, 3}, {3, 3}, {5, 4}, {17, 9}, {64, 48}};
    uint32_t seed = 1;
    for (auto [w, h] : sizes) {
        for (int spread : {0, 1, 3, 40, 256}) {
            Picture p = random_picture(w, h, seed++, spread);
            for (bool absolute : {false, true}) {
                Surface s;
                ASSERT_TRUE(decode(spb_write(p, absolute), s)) << w << "x" << h;
                expect_picture(s, p);
            }
        }
    }
}

TEST(Spb, OneColumnAlternatesWithoutMovingSideways) {
    Picture p = make_picture(1, 7, [](int, int y) { return Rgb{static_cast<uint8_t>(y * 30), 1, 2}; });
    Surface s;
    ASSERT_TRUE(decode(spb_write(p), s));
    expect_picture(s, p);
}

TEST(Spb, RefusesWhatCannotBeAPicture) {
    Surface s;
    create_surface(s, 3, 3);
    const std::string huge = std::string("\xFF\xFF\xFF\xFF", 4) + std::string(40, '\0');
    for (const std::string& bytes : {std::string(), std::string("\x00\x01", 2), std::string("\x00\x00\x00\x05", 4) +
                                     std::string(20, '\0'), std::string("\x00\x05\x00\x00", 4) + std::string(20, '\0'),
                                     huge}) {
        EXPECT_FALSE(decode(bytes, s));
        EXPECT_TRUE(s.pixels.empty());
    }
}

TEST(Spb, DataThatEndsEarlyLeavesTheRestZero) {
    Picture p = random_picture(8, 8, 7, 256);
    std::string bytes = spb_write(p, true);
    // Absolute coding: each plane is 8 + 16 × (3 + 32) bits; keep the blue
    // plane and part of the green one.
    bytes.resize(100);
    Surface s;
    ASSERT_TRUE(decode(bytes, s));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(pixel(s, x, y).b, p.at(x, y).b);
            EXPECT_EQ(pixel(s, x, y).r, 0);
        }
    EXPECT_EQ(pixel(s, 0, 7).g, 0);  // the last pixel of the order
    EXPECT_EQ(pixel(s, 1, 0).g, p.at(1, 0).g);
}

Surface to_surface(const Picture& p) {
    Surface s;
    create_surface(s, p.width, p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            uint8_t* q = s.pixels.data() + static_cast<size_t>(p.height - 1 - y) * s.stride + x * 3;
            Rgb c = p.at(x, y);
            q[0] = c.b, q[1] = c.g, q[2] = c.r;
        }
    return s;
}

TEST(Spb, EncoderRoundTripsWithTheNarrowestCodes) {
    const int sizes[][2] = {{1, 1}, {1, 5}, {7, 1}, {4, 4}, {33, 17}, {64, 48}};
    uint32_t seed = 100;
    for (auto [w, h] : sizes) {
        for (int spread : {0, 1, 2, 5, 60, 256}) {
            Picture p = random_picture(w, h, seed++, spread);
            std::vector<uint8_t> packed = spb_encode(to_surface(p));
            Surface s;
            ASSERT_TRUE(spb_decode(packed.data(), packed.size(), s));
            expect_picture(s, p);
            EXPECT_EQ(packed.size(), spb_write(p).size()) << w << "x" << h << " spread " << spread;
        }
    }
}

}  // namespace
}  // namespace kaleid::test
