#include "archive/lzss.h"

#include <algorithm>
#include <array>

#include "archive/bits.h"

namespace kaleid {
namespace {

constexpr int WindowStart = 239;
constexpr int MinMatch = 2;
constexpr int MaxMatch = 17;

// Positions from the start on are spaces; the rest are never read by a
// conforming stream before they are written, and start as zero.
std::array<uint8_t, 256> initial_window() {
    std::array<uint8_t, 256> window{};
    for (int i = 0; i < WindowStart; ++i) window[i] = 0x20;
    return window;
}

}  // namespace

std::vector<uint8_t> lzss_decode(const uint8_t* data, size_t size, size_t max_output) {
    std::vector<uint8_t> out;
    std::array<uint8_t, 256> window = initial_window();
    uint8_t r = WindowStart;
    BitReader in = make_bit_reader(data, size);
    uint32_t flag, x, p, n;
    while (out.size() < max_output && read_bits(in, 1, flag)) {
        if (flag) {
            if (!read_bits(in, 8, x)) break;
            out.push_back(static_cast<uint8_t>(x));
            window[r++] = static_cast<uint8_t>(x);
            continue;
        }
        if (!read_bits(in, 8, p) || !read_bits(in, 4, n)) break;
        for (uint32_t i = 0; i < n + MinMatch && out.size() < max_output; ++i) {
            uint8_t c = window[(p + i) & 0xFF];
            out.push_back(c);
            window[r++] = c;
        }
    }
    return out;
}

std::vector<uint8_t> lzss_encode(const uint8_t* data, size_t size) {
    std::array<uint8_t, 256> window = initial_window();
    // Window positions a decoder has a defined value for: the spaces, then
    // every position once it has been written.
    std::array<bool, 256> known{};
    for (int i = 0; i < WindowStart; ++i) known[i] = true;
    uint8_t r = WindowStart;
    BitWriter out;
    size_t at = 0;
    while (at < size) {
        size_t limit = std::min<size_t>(MaxMatch, size - at);
        int best_length = 0, best_position = 0;
        for (int p = 0; p < 256 && limit >= MinMatch; ++p) {
            int length = 0;
            // A copy reads its own output once it reaches the positions it
            // has written (from r on), so compare against the input there.
            while (static_cast<size_t>(length) < limit) {
                int q = (p + length) & 0xFF;
                int written = (q - r) & 0xFF;
                uint8_t c;
                if (written < length) c = data[at + static_cast<size_t>(written)];
                else if (known[q]) c = window[q];
                else break;
                if (c != data[at + static_cast<size_t>(length)]) break;
                ++length;
            }
            if (length > best_length) {
                best_length = length;
                best_position = p;
                if (static_cast<size_t>(length) == limit) break;
            }
        }
        int emitted;
        if (best_length >= MinMatch) {
            write_bits(out, 0, 1);
            write_bits(out, static_cast<uint32_t>(best_position), 8);
            write_bits(out, static_cast<uint32_t>(best_length - MinMatch), 4);
            emitted = best_length;
        } else {
            write_bits(out, 1, 1);
            write_bits(out, data[at], 8);
            emitted = 1;
        }
        for (int i = 0; i < emitted; ++i) {
            window[r] = data[at++];
            known[r] = true;
            ++r;
        }
    }
    return out.bytes;
}

}  // namespace kaleid
