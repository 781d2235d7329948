// The LZSS decoder against hand-made token streams and the tests' own
// compressor, and the engine's compressor against a reference decoder whose
// unwritten window positions hold garbage.
#include <gtest/gtest.h>

#include <random>

#include "archive/lzss.h"
#include "archive/writers.h"

namespace kaleid::test {
namespace {

std::string decode(const std::string& in, size_t max_output = 1 << 20) {
    std::vector<uint8_t> out =
        lzss_decode(reinterpret_cast<const uint8_t*>(in.data()), in.size(), max_output);
    return std::string(out.begin(), out.end());
}

TEST(Lzss, TokenStreams) {
    struct Case {
        const char* what;
        std::function<void(Bits&)> write;
        std::string expected;
    };
    std::vector<Case> cases = {
        {"literals", [](Bits& b) { for (int i = 0; i < 5; ++i) lz_literal(b, 'A'); }, "AAAAA"},
        {"a copy from the write position repeats the literal before it",
         [](Bits& b) { lz_literal(b, 'A'); lz_copy(b, 239, 17); }, std::string(18, 'A')},
        {"the window starts with spaces", [](Bits& b) { lz_copy(b, 0, 2); }, "  "},
        {"copies wrap around the window end",
         [](Bits& b) {
             for (char c : std::string("0123456789abcdefg")) lz_literal(b, static_cast<uint8_t>(c));
             lz_copy(b, 254, 5);  // 254, 255, then 0 and 1, which it has just written
             lz_copy(b, 10, 3);   // still spaces
         },
         "0123456789abcdefg" "fgfgf" "   "},
        {"a copy reads what it has just written",
         [](Bits& b) { lz_literal(b, 'x'); lz_literal(b, 'y'); lz_copy(b, 239, 7); }, "xyxyxyxyx"},
        {"a token cut off by the end produces nothing",
         [](Bits& b) { lz_literal(b, 'Z'); b.put(0, 1); b.put(1, 4); }, "Z"},
        {"padding after the last token produces nothing",
         [](Bits& b) { lz_literal(b, 'Z'); lz_literal(b, 'Y'); }, "ZY"},
    };
    for (const Case& c : cases) {
        Bits bits;
        c.write(bits);
        EXPECT_EQ(decode(bits.bytes), c.expected) << c.what;
    }
}

TEST(Lzss, StopsAtTheStoredSizeAndTheOutputBound) {
    Bits bits;
    for (char c : std::string("abcdefgh")) lz_literal(bits, static_cast<uint8_t>(c));
    std::string in = bits.bytes + std::string("\xFF\xFF\xFF\xFF", 4);  // what follows in the archive
    // Eight literals fill nine bytes exactly; the bytes after them belong to
    // the next entry.
    std::vector<uint8_t> out = lzss_decode(reinterpret_cast<const uint8_t*>(in.data()), bits.bytes.size(), 100);
    EXPECT_EQ(std::string(out.begin(), out.end()), "abcdefgh");
    EXPECT_EQ(decode(bits.bytes, 3), "abc");
    Bits run;
    lz_literal(run, 'r');
    lz_copy(run, 239, 17);
    EXPECT_EQ(decode(run.bytes, 10), std::string(10, 'r'));
    EXPECT_EQ(decode(""), "");
}

std::string sample(int kind, size_t size) {
    std::mt19937 random(static_cast<uint32_t>(kind));
    std::string s;
    const std::string words[] = {"kaleid ", "archive ", "    ", "\x82\xa0\x82\xa2", "window "};
    while (s.size() < size) {
        if (kind == 0) s.push_back(static_cast<char>(random()));
        else if (kind == 1) s += words[random() % 5];
        else s.push_back(static_cast<char>('a' + random() % 3));
    }
    s.resize(size);
    return s;
}

TEST(Lzss, DecodesTheTestCompressorsStreams) {
    for (int kind = 0; kind < 3; ++kind) {
        for (size_t size : {1u, 2u, 17u, 18u, 300u, 3000u}) {
            std::string input = sample(kind, size);
            EXPECT_EQ(decode(lz_compress(input)), input) << kind << " " << size;
        }
    }
}

// A decoder that fills the positions a conforming stream never reads before
// writing them with garbage.
std::string reference_decode(const std::vector<uint8_t>& in) {
    uint8_t window[256];
    for (int i = 0; i < 256; ++i) window[i] = i < 239 ? ' ' : static_cast<uint8_t>(0xA5 ^ i);
    int r = 239;
    size_t bit = 0;
    auto take = [&](int n, uint32_t& v) {
        if (bit + static_cast<size_t>(n) > in.size() * 8) return false;
        v = 0;
        for (int i = 0; i < n; ++i, ++bit) v = (v << 1) | ((in[bit / 8] >> (7 - bit % 8)) & 1);
        return true;
    };
    std::string out;
    uint32_t f, x, p, n;
    while (take(1, f)) {
        if (f) {
            if (!take(8, x)) break;
            out.push_back(static_cast<char>(x));
            window[r] = static_cast<uint8_t>(x);
            r = (r + 1) & 255;
        } else {
            if (!take(12, p)) break;
            n = p & 15;
            p >>= 4;
            for (uint32_t i = 0; i < n + 2; ++i) {
                uint8_t c = window[(p + i) & 255];
                out.push_back(static_cast<char>(c));
                window[r] = c;
                r = (r + 1) & 255;
            }
        }
    }
    return out;
}

TEST(Lzss, EncoderRoundTripsAndCompresses) {
    for (int kind = 0; kind < 3; ++kind) {
        for (size_t size : {0u, 1u, 5u, 16u, 17u, 18u, 40u, 4096u}) {
            std::string input = sample(kind, size);
            std::vector<uint8_t> packed = lzss_encode(reinterpret_cast<const uint8_t*>(input.data()), input.size());
            EXPECT_EQ(reference_decode(packed), input) << kind << " " << size;
            if (kind > 0 && size >= 4096) {
                EXPECT_LT(packed.size(), input.size() / 2);
            }
        }
    }
    std::string spaces(100, ' ');
    std::vector<uint8_t> packed = lzss_encode(reinterpret_cast<const uint8_t*>(spaces.data()), spaces.size());
    EXPECT_LE(packed.size(), 10u);  // six copies from the initial window
}

}  // namespace
}  // namespace kaleid::test
