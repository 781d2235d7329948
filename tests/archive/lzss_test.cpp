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

// Token streams that start with 17 literals, so that every window position
// is defined, then mix literal runs and copies. `literal_share` of 0 … 100
// sets how often a token is a literal; copies reach back every distance,
// the short ones (which read what they write) and 256 more often.
std::string token_stream(uint32_t seed, int literal_share, size_t tokens) {
    std::mt19937 random(seed);
    Bits bits;
    size_t out = 0;
    auto literal = [&] {
        lz_literal(bits, static_cast<uint8_t>(random()));
        ++out;
    };
    for (int i = 0; i < 17; ++i) literal();
    for (size_t t = 0; t < tokens; ++t) {
        if (static_cast<int>(random() % 100) < literal_share) {
            literal();
            continue;
        }
        const int pick = static_cast<int>(random() % 4);
        const int distance = pick == 0   ? 1 + static_cast<int>(random() % 17)
                             : pick == 1 ? 256
                                         : 1 + static_cast<int>(random() % 256);
        const int length = 2 + static_cast<int>(random() % 16);
        const int r = static_cast<int>((239 + out) % 256);
        lz_copy(bits, static_cast<uint8_t>((r - distance + 256) % 256), length);
        out += static_cast<size_t>(length);
    }
    return bits.bytes;
}

std::vector<uint8_t> as_bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Both decoding loops give the reference decoder's bytes, also when the
// output bound or the end of the input falls anywhere in a token.
TEST(Lzss, DecodingLoopsAgreeWithTheReference) {
    auto check = [](const std::string& stream, size_t size, size_t bound, const std::string& what) {
        const auto* data = reinterpret_cast<const uint8_t*>(stream.data());
        std::vector<uint8_t> expected = as_bytes(reference_decode(as_bytes(stream.substr(0, size))));
        if (expected.size() > bound) expected.resize(bound);
        EXPECT_EQ(lzss_decode(data, size, bound), expected) << what;
        EXPECT_EQ(lzss_decode_plain(data, size, bound), expected) << what;
    };
    uint32_t seed = 1;
    for (int share : {0, 30, 66, 90, 100}) {
        for (size_t tokens : {size_t{300}, size_t{5000}}) {
            const std::string stream = token_stream(seed++, share, tokens);
            const std::string what = "share " + std::to_string(share) + ", " + std::to_string(tokens) + " tokens";
            const size_t whole = reference_decode(as_bytes(stream)).size();
            check(stream, stream.size(), SIZE_MAX, what);
            for (size_t cut = 1; cut <= 40; ++cut) {
                check(stream, stream.size(), whole - cut, what + ", bound " + std::to_string(whole - cut));
                check(stream, stream.size() - cut, SIZE_MAX, what + ", input less " + std::to_string(cut));
            }
            std::mt19937 random(seed);
            for (int i = 0; i < 20; ++i) {
                check(stream, stream.size(), random() % whole, what + ", random bound");
                check(stream, random() % stream.size(), SIZE_MAX, what + ", random input size");
            }
        }
    }
}

// Every literal run length up to 12 before each short distance, 255 and 256
// and each length, so that runs start and end at every place in the loop's
// rounds.
TEST(Lzss, LiteralRunsAndCopiesOfEveryShape) {
    Bits bits;
    size_t out = 0;
    for (int i = 0; i < 300; ++i, ++out) lz_literal(bits, static_cast<uint8_t>('a' + i % 26));
    int run = 0;
    for (int distance = 1; distance <= 256; distance = distance == 17 ? 255 : distance + 1) {
        for (int length = 2; length <= 17; ++length) {
            for (int i = 0; i < run; ++i, ++out) lz_literal(bits, static_cast<uint8_t>('0' + (out % 10)));
            run = (run + 1) % 13;
            const int r = static_cast<int>((239 + out) % 256);
            lz_copy(bits, static_cast<uint8_t>((r - distance + 256) % 256), length);
            out += static_cast<size_t>(length);
        }
    }
    const std::vector<uint8_t> expected = as_bytes(reference_decode(as_bytes(bits.bytes)));
    ASSERT_EQ(expected.size(), out);
    const auto* data = reinterpret_cast<const uint8_t*>(bits.bytes.data());
    EXPECT_EQ(lzss_decode(data, bits.bytes.size(), SIZE_MAX), expected);
    EXPECT_EQ(lzss_decode_plain(data, bits.bytes.size(), SIZE_MAX), expected);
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
