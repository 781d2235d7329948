// The tests' own writers for archive fixtures: a bit writer, a small LZSS
// compressor, an SPB writer and KLA / plain archive writers. They are written
// from the formats, apart from the engine's encoders, so that the decoders are
// checked against something they did not produce themselves.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kaleid::test {

// Packs values into bytes and lays out the fixtures that the decoders are tested on. Bits fills
// each byte from its top bit down: put(1, 1) and then put(5, 3) give 1101 0000. The LZSS and SPB
// writers send their codes through it and return its bytes, which a caller can place in an Item as
// stored data. The archive writers then put a directory with big-endian numbers in front of that
// data, while the BMP writer uses little-endian ones.
struct Bits {
    std::string bytes;
    int free = 0;  // unused low bits of the last byte
    void put(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            if (free == 0) {
                bytes.push_back('\0');
                free = 8;
            }
            // Counting down first makes free the index of the bit to set: 8 becomes 7 in a new
            // byte, its top bit. Bits never reached stay zero and pad the last byte.
            --free;
            if ((value >> i) & 1) bytes.back() = static_cast<char>(bytes.back() | (1 << free));
        }
    }
};

// ---- LZSS ------------------------------------------------------------------

inline void lz_literal(Bits& bits, uint8_t byte) {
    // A set flag bit marks a literal, 9 bits in all.
    bits.put(1, 1);
    bits.put(byte, 8);
}
// A clear flag bit marks a copy, 13 bits in all. The length is stored less 2 in four bits, so it
// must lie in 2 to 17.
inline void lz_copy(Bits& bits, uint8_t position, int length) {
    bits.put(0, 1);
    bits.put(position, 8);
    bits.put(static_cast<uint32_t>(length - 2), 4);
}

// Tries every window position by running the copy on a scratch window, and
// takes the longest; positions 239 … 255 count only once written.
inline std::string lz_compress(const std::string& input) {
    std::array<int, 256> window;  // -1: never written
    window.fill(-1);
    for (int i = 0; i < 239; ++i) window[i] = ' ';
    // Writing starts just past the spaces, and the position wraps at 256.
    int r = 239;
    Bits bits;
    size_t at = 0;
    while (at < input.size()) {
        int best = 0, best_p = 0;
        for (int p = 0; p < 256; ++p) {
            // The trial run writes into its own copy, so a match may run on into bytes it has just
            // produced. With one '=' at 239 and r at 240, position 239 matches the '=' signs that
            // follow, up to 17 of them.
            std::array<int, 256> scratch = window;
            int w = r, n = 0;
            while (n < 17 && at + n < input.size()) {
                int c = scratch[(p + n) % 256];
                // A negative cell was never written, so the copy must end before it.
                if (c < 0 || c != static_cast<uint8_t>(input[at + n])) break;
                scratch[w] = c;
                w = (w + 1) % 256;
                ++n;
            }
            if (n > best) best = n, best_p = p;
        }
        // A match of one byte cannot be expressed as a copy, so it goes out as a literal.
        int take = best >= 2 ? best : 1;
        if (best >= 2) lz_copy(bits, static_cast<uint8_t>(best_p), best);
        else lz_literal(bits, static_cast<uint8_t>(input[at]));
        for (int i = 0; i < take; ++i) {
            // The window takes the same bytes the decoder will have written by now; if the two
            // drifted apart, later positions would point at other data.
            window[r] = static_cast<uint8_t>(input[at++]);
            r = (r + 1) % 256;
        }
    }
    return bits.bytes;
}

// ---- SPB -------------------------------------------------------------------

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// A picture top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    // Rows lie one after another without padding; x and y must be within the picture, as nothing
    // checks them.
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline Picture make_picture(int w, int h, const std::function<Rgb(int, int)>& colour) {
    Picture p{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.pixels.push_back(colour(x, y));
    return p;
}

// Even rows run left to right and odd rows back again, so that successive pixels always touch. For
// 3 by 2 the order is (0,0) (1,0) (2,0) (2,1) (1,1) (0,1).
inline std::vector<std::pair<int, int>> serpentine(int w, int h) {
    std::vector<std::pair<int, int>> order;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w; ++i) order.push_back({y % 2 == 0 ? i : w - 1 - i, y});
    return order;
}

// Writes each group with the narrowest code that holds its four deltas, or
// with the absolute code 6 throughout when `absolute`.
inline std::string spb_write(const Picture& p, bool absolute = false) {
    Bits bits;
    bits.put(static_cast<uint32_t>(p.width), 16);
    bits.put(static_cast<uint32_t>(p.height), 16);
    std::vector<std::pair<int, int>> order = serpentine(p.width, p.height);
    // The planes follow one another in the order blue, green, red, each starting afresh.
    for (int plane = 0; plane < 3; ++plane) {
        auto value = [&](size_t i) {
            Rgb c = p.at(order[i].first, order[i].second);
            return plane == 0 ? c.b : plane == 1 ? c.g : c.r;
        };
        // The first value is written whole as the base of the deltas, so the picture needs at
        // least one pixel.
        uint8_t v = value(0);
        bits.put(v, 8);
        for (size_t i = 1; i < order.size(); i += 4) {
            uint8_t group[4];
            uint32_t m[4];
            int k = 0;
            for (int j = 0; j < 4; ++j) {
                // A last group that runs out of pixels repeats the previous value, whose delta of
                // 0 needs no bits. With 6 pixels, the group from 5 holds one real value and three
                // repeats.
                uint8_t next = i + j < order.size() ? value(i + j) : v;
                // The difference wraps at 256 and is read as signed: from 250 to 4 it is 10, not
                // -246.
                int d = static_cast<int8_t>(static_cast<uint8_t>(next - v));
                // Folds the sign into the low bit so that small steps stay small: 0, 1, -1, 2, -2
                // become 0, 1, 2, 3, 4.
                m[j] = d > 0 ? 2 * d - 1 : -2 * d;
                int need = 0;
                while ((m[j] >> need) != 0) ++need;
                k = std::max(k, need);
                group[j] = v = next;
            }
            // From 8 bits on a delta saves nothing over the value itself, and -128 would even need
            // 9, so the group is written as absolute bytes.
            if (absolute || k > 7) k = 8;
            // Widths 3 to 8 take the codes 1 to 6 and width 0 takes code 0. Code 7 is left to open
            // the four-bit codes for widths 1 and 2.
            if (k == 0) bits.put(0, 3);
            else if (k == 1) bits.put(0b1110, 4);
            else if (k == 2) bits.put(0b1111, 4);
            else bits.put(static_cast<uint32_t>(k - 2), 3);
            for (int j = 0; j < 4 && k > 0; ++j) bits.put(k == 8 ? group[j] : m[j], k);
        }
    }
    return bits.bytes;
}

inline void put_le(std::string& out, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A BMP file: 24-bit, or 8-bit with a grey palette (index = the red value).
inline std::string bmp_file(const Picture& p, int bits = 24) {
    // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits take 9, so the stride is
    // 12.
    int stride = ((p.width * bits / 8) + 3) & ~3;
    int palette = bits == 8 ? 256 * 4 : 0;
    std::string out = "BM";
    put_le(out, static_cast<uint32_t>(54 + palette + stride * p.height), 4);
    put_le(out, 0, 4);
    put_le(out, static_cast<uint32_t>(54 + palette), 4);
    // 40 is the size of the info header. The height is positive, which in a BMP means that the
    // bottom row comes first.
    for (uint32_t v : {40u, static_cast<uint32_t>(p.width), static_cast<uint32_t>(p.height)}) put_le(out, v, 4);
    put_le(out, 1, 2);
    put_le(out, static_cast<uint32_t>(bits), 2);
    for (int i = 0; i < 6; ++i) put_le(out, 0, 4);
    // Multiplying by 0x010101 repeats the index in blue, green and red: 128 gives 80 80 80 and a
    // zero byte.
    for (int i = 0; i < palette / 4; ++i) put_le(out, static_cast<uint32_t>(i * 0x010101), 4);
    for (int y = p.height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < p.width; ++x) {
            Rgb c = p.at(x, y);
            if (bits == 8) row.push_back(static_cast<char>(c.r));
            else row += std::string{static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r)};
        }
        row.resize(static_cast<size_t>(stride), '\0');
        out += row;
    }
    return out;
}

// ---- Archives --------------------------------------------------------------

inline void put_be(std::string& out, uint32_t v, int n) {
    // The highest byte goes first, the reverse of put_le.
    for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

struct Item {
    std::string name;
    std::string data;        // the bytes as stored
    uint8_t method = 0;
    uint32_t unpacked = 0;   // 0: the stored size
};

inline std::string kla(const std::vector<Item>& items, int prefix = 0, char prefix_byte = 'Q') {
    std::string directory;
    // Only the length of this string is used: the 13 zeros stand for the method byte and three
    // four-byte numbers. It must be known first, because the data start is written before the
    // entries.
    for (const Item& i : items) directory += i.name + std::string(1, '\0') + std::string(13, '\0');
    std::string out(static_cast<size_t>(prefix), prefix_byte);
    put_be(out, static_cast<uint32_t>(items.size()), 2);
    // The prefix is not counted here, so a reader has to add it to this number.
    put_be(out, static_cast<uint32_t>(6 + directory.size()), 4);
    // Offsets count from the start of the data, so the first item is at 0 whatever the directory's
    // length.
    uint32_t offset = 0;
    for (const Item& i : items) {
        out += i.name;
        out.push_back('\0');
        out.push_back(static_cast<char>(i.method));
        put_be(out, offset, 4);
        put_be(out, static_cast<uint32_t>(i.data.size()), 4);
        put_be(out, i.unpacked ? i.unpacked : static_cast<uint32_t>(i.data.size()), 4);
        offset += static_cast<uint32_t>(i.data.size());
    }
    for (const Item& i : items) out += i.data;
    return out;
}

inline std::string plain_archive(const std::vector<Item>& items) {
    size_t directory = 6;
    // A plain entry has only the offset and the size after its name, 8 bytes, with no method and
    // no unpacked size. "readme.txt" takes 10 + 1 + 8 = 19.
    for (const Item& i : items) directory += i.name.size() + 1 + 8;
    std::string out;
    put_be(out, static_cast<uint32_t>(items.size()), 2);
    put_be(out, static_cast<uint32_t>(directory), 4);
    uint32_t offset = 0;
    for (const Item& i : items) {
        out += i.name;
        out.push_back('\0');
        put_be(out, offset, 4);
        put_be(out, static_cast<uint32_t>(i.data.size()), 4);
        offset += static_cast<uint32_t>(i.data.size());
    }
    for (const Item& i : items) out += i.data;
    return out;
}

}  // namespace kaleid::test
