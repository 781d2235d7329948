#include "archive/lzss.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// A copy writes a fixed 16 bytes (and one more for the longest) where it is
// far enough back not to read what it writes.
constexpr size_t Slack = 16;
// Three steps (a match or up to two literals each) take at most 54 bits,
// which a top-up of the bits from the middle of the input always leaves.
constexpr int TokensPerFill = 3;
// Output room the fast loop needs past the write position for one round.
constexpr size_t RoundRoom = TokensPerFill * MaxMatch + Slack;

// The hot loop of lzss_decode, from the point where 256 bytes are out (so
// every copy reads the output itself) for as long as a round's input bits
// and output room are there. The flag bit of text is hard to predict, so a
// literal writes the next token's literal byte too and takes it when that
// token is one: half the guesses in a run of literals. The state is kept in
// locals, since the byte stores could alias it otherwise.
// Returns the new write position; `in` is left after the last whole round.
size_t decode_rounds(BitBuffer& in, uint8_t* base, size_t at, size_t end) {
    BitBuffer b = in;
    const size_t last_fill = b.size - 8;
    while (b.next <= last_fill && at <= end) {
        fill_bits(b);
        uint64_t bits = b.bits;
        int count = b.count;
        for (int t = 0; t < TokensPerFill; ++t) {
            uint8_t* o = base + at;
            if (bits >> 63) {
                const int pair = static_cast<int>(bits >> 54) & 1;
                o[0] = static_cast<uint8_t>(bits >> 55);
                o[1] = static_cast<uint8_t>(bits >> 46);
                bits <<= 9 + 9 * pair;
                count -= 9 + 9 * pair;
                at += 1 + static_cast<size_t>(pair);
                continue;
            }
            const uint32_t fields = static_cast<uint32_t>(bits >> 51) & 0xFFF;
            const size_t back = ((WindowStart + at - (fields >> 4) - 1) & 0xFF) + 1;
            const size_t length = (fields & 0xF) + MinMatch;
            bits <<= 13;
            count -= 13;
            if (back >= Slack) [[likely]] {
                std::memcpy(o, o - back, Slack);
                o[Slack] = (o - back)[Slack];
            } else {
                // It reads bytes it writes itself, one by one.
                for (size_t i = 0; i < length; ++i) o[i] = (o - back)[i];
            }
            at += length;
        }
        b.bits = bits;
        b.count = count;
    }
    in = b;
    return at;
}

}  // namespace

// The window is always the last 256 bytes produced, the one at the write
// position the oldest, so a copy from window position p reads the output
// (r − p) mod 256 bytes back (256 for 0), with r the write position. Before
// 256 bytes have been produced, the bytes "before the output" are those the
// window starts with. So the decoder copies within its output, as LZ77 does.
std::vector<uint8_t> lzss_decode(const uint8_t* data, size_t size, size_t max_output) {
    const std::array<uint8_t, 256> window = initial_window();
    // Grown as needed: the stored size comes from the archive and may be a
    // lie. Room for the four tokens one top-up of the bits can hold, and
    // slack for a short copy to write a fixed 16 bytes.
    constexpr size_t Room = 4 * MaxMatch + Slack;
    std::vector<uint8_t> out(std::min(max_output, size * 2) + Room);
    uint8_t* base = out.data();
    size_t at = 0;
    BitBuffer in = make_bit_buffer(data, size);
    // One whole token: a flag bit 1 and a byte, or a flag bit 0, a window
    // position and a length.
    auto token = [&] {
        uint8_t* o = base + at;
        if (in.bits >> 63) {
            *o = static_cast<uint8_t>(take_bits(in, 9));
            ++at;
            return;
        }
        const uint32_t fields = take_bits(in, 13);
        const uint32_t p = (fields >> 4) & 0xFF;
        const size_t length = std::min<size_t>((fields & 0xF) + MinMatch, max_output - at);
        const uint32_t r = (WindowStart + at) & 0xFF;
        const ptrdiff_t back = ((r - p) & 0xFF) == 0 ? 256 : (r - p) & 0xFF;
        if (back > static_cast<ptrdiff_t>(at)) {
            for (size_t i = 0; i < length; ++i) {
                // Bytes before the output are the window's first contents.
                const ptrdiff_t from = static_cast<ptrdiff_t>(at + i) - back;
                o[i] = from < 0 ? window[static_cast<size_t>(WindowStart + from) & 0xFF]
                                : base[from];
            }
        } else if (back >= static_cast<ptrdiff_t>(Slack)) {
            std::memcpy(o, o - back, Slack);
            if (length > Slack) o[Slack] = o[static_cast<ptrdiff_t>(Slack) - back];
        } else {
            // It reads bytes it writes itself, one by one.
            for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(length); ++i) o[i] = (o - back)[i];
        }
        at += length;
    };
    while (at < max_output) {
        fill_bits(in);
        if (out.size() < at + Room) {
            out.resize(std::max(out.size() * 2, at + Room));
            base = out.data();
        }
        if (at >= 256 && in.size >= 8 && max_output - at >= RoundRoom) {
            // Rounds while the output has room for them, and stops short of
            // the bound so that no copy there needs cutting.
            const size_t end = std::min(out.size(), max_output) - RoundRoom;
            if (at <= end && in.next + 8 <= in.size) {
                at = decode_rounds(in, base, at, end);
                continue;
            }
        }
        if (in.count >= 13) {
            do token();
            while (in.count >= 13 && at < max_output);
            continue;
        }
        // The last bits of the input: a token only if it is whole.
        if (in.count < 9 || (!(in.bits >> 63) && in.count < 13)) break;
        token();
    }
    out.resize(at);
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
