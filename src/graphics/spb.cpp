#include "graphics/spb.h"

#include <algorithm>

#include "archive/bits.h"

namespace kaleid {
namespace {

constexpr int GroupSize = 4;

// The visiting order after the top-left pixel: row 0 from its second pixel to
// the right, row 1 to the left, row 2 to the right, and so on.
struct SerpentineCursor {
    int32_t width = 0, height = 0;
    int32_t x = 0, y = 0;
};

bool advance(SerpentineCursor& c) {
    if (c.y >= c.height) return false;
    bool rightwards = (c.y & 1) == 0;
    if (rightwards ? c.x + 1 < c.width : c.x > 0) {
        c.x += rightwards ? 1 : -1;
    } else {
        ++c.y;  // the next row starts below the end of this one
    }
    return c.y < c.height;
}

// The code's bit width: 0, 3 … 8 for codes 0 … 6; code 7 takes one more bit
// for 1 or 2.
int width_of_code(uint32_t q) { return q == 0 ? 0 : static_cast<int>(q) + 2; }

uint64_t minimum_bits(uint64_t pixels) {
    uint64_t groups = (pixels - 1 + GroupSize - 1) / GroupSize;
    return 32 + 3 * (8 + 3 * groups);
}

}  // namespace

namespace {

// One plane's values in visiting order, the first value first, into `values`
// (count of them, zero to begin with); false when the data ends inside it.
// Every group is read after one top-up of the bit buffer, which holds more
// than the 36 bits a group can take.
bool decode_plane(BitBuffer& in, uint8_t* values, size_t count) {
    fill_bits(in);
    if (in.count < 8) return false;
    uint32_t v = take_bits(in, 8);
    values[0] = static_cast<uint8_t>(v);
    size_t at = 1;
    while (at < count) {
        fill_bits(in);
        if (in.count < 3) return false;
        uint32_t q = take_bits(in, 3), k;
        if (q == 7) {
            if (in.count < 1) return false;
            k = take_bits(in, 1) + 1;
        } else {
            k = static_cast<uint32_t>(width_of_code(q));
        }
        const size_t last = std::min<size_t>(at + GroupSize, count);
        for (int i = 0; i < GroupSize; ++i) {
            if (k > 0) {
                if (in.count < static_cast<int>(k)) return false;
                uint32_t m = take_bits(in, static_cast<int>(k));
                v = k == 8 ? m : (m & 1) ? v + (m + 1) / 2 : v - m / 2;
                v &= 0xFF;
            }
            if (at < last) values[at++] = static_cast<uint8_t>(v);
        }
    }
    return true;
}

}  // namespace

bool spb_decode(const uint8_t* data, size_t size, Surface& out) {
    out = Surface{};
    BitBuffer in = make_bit_buffer(data, size);
    fill_bits(in);
    if (in.count < 32) return false;
    const uint32_t w = take_bits(in, 16), h = take_bits(in, 16);
    if (w == 0 || h == 0) return false;
    // Refuse to allocate for a picture the data cannot possibly describe.
    if (minimum_bits(uint64_t{w} * h) > uint64_t{size} * 8) return false;
    create_surface(out, static_cast<int32_t>(w), static_cast<int32_t>(h));
    // A plane is decoded in its visiting order, then laid into the rows:
    // even rows run rightwards, odd rows leftwards.
    std::vector<uint8_t> values(size_t{w} * h);
    for (int plane = 0; plane < 3; ++plane) {
        std::fill(values.begin(), values.end(), 0);
        const bool complete = decode_plane(in, values.data(), values.size());
        for (uint32_t y = 0; y < h; ++y) {
            uint8_t* row = surface_pixel(out, 0, static_cast<int32_t>(y)) + plane;
            const uint8_t* from = values.data() + size_t{y} * w;
            if (y % 2 == 0)
                for (uint32_t x = 0; x < w; ++x) row[size_t{x} * 3] = from[x];
            else
                for (uint32_t x = 0; x < w; ++x) row[size_t{x} * 3] = from[w - 1 - x];
        }
        if (!complete) break;
    }
    return true;
}

namespace {

// The m that moves `from` to `to`: odd m adds (m + 1) / 2, even m subtracts m / 2.
uint32_t delta_code(uint8_t from, uint8_t to) {
    int d = static_cast<int8_t>(static_cast<uint8_t>(to - from));
    return d > 0 ? static_cast<uint32_t>(2 * d - 1) : static_cast<uint32_t>(-2 * d);
}

int bits_for(uint32_t m) {
    int k = 0;
    while ((m >> k) != 0) ++k;
    return k;
}

void write_code(BitWriter& out, int k) {
    if (k == 0) write_bits(out, 0, 3);
    else if (k <= 2) write_bits(out, 0xE | static_cast<uint32_t>(k - 1), 4);
    else write_bits(out, static_cast<uint32_t>(k - 2), 3);
}

}  // namespace

std::vector<uint8_t> spb_encode(const Surface& picture) {
    BitWriter out;
    write_bits(out, static_cast<uint32_t>(picture.width), 16);
    write_bits(out, static_cast<uint32_t>(picture.height), 16);
    Surface& source = const_cast<Surface&>(picture);  // surface_pixel only reads here
    for (int plane = 0; plane < 3; ++plane) {
        uint8_t v = *(surface_pixel(source, 0, 0) + plane);
        write_bits(out, v, 8);
        SerpentineCursor cursor{picture.width, picture.height, 0, 0};
        bool inside = advance(cursor);
        while (inside) {
            // Past the bottom row the last group repeats its last value,
            // which costs nothing in any width.
            uint8_t values[GroupSize];
            uint32_t codes[GroupSize];
            int k = 0;
            for (int i = 0; i < GroupSize; ++i) {
                uint8_t next = v;
                if (inside) {
                    next = *(surface_pixel(source, cursor.x, cursor.y) + plane);
                    inside = advance(cursor);
                }
                codes[i] = delta_code(v, next);
                k = std::max(k, bits_for(codes[i]));
                values[i] = v = next;
            }
            // A delta needs at most 8 bits; 8 bits mean absolute values.
            if (k >= 8) k = 8;
            write_code(out, k);
            for (int i = 0; i < GroupSize && k > 0; ++i) write_bits(out, k == 8 ? values[i] : codes[i], k);
        }
    }
    return out.bytes;
}

}  // namespace kaleid
