// Bit streams of the archive codecs: most significant bit of each byte first,
// and a number read in n bits has its first bit as its most significant bit.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kaleid {

struct BitReader {
    const uint8_t* data = nullptr;
    size_t size = 0;   // bytes the reader may take, at most
    size_t next = 0;   // the next byte to take
    uint32_t current = 0;
    int bit = 0;       // bits of `current` still unread
};

inline BitReader make_bit_reader(const uint8_t* data, size_t size) {
    BitReader reader;
    reader.data = data;
    reader.size = size;
    return reader;
}

// Reads n (1 … 16) bits into `value`; false when the input ends first, which
// ends the stream.
inline bool read_bits(BitReader& reader, int n, uint32_t& value) {
    uint32_t result = 0;
    for (int i = 0; i < n; ++i) {
        if (reader.bit == 0) {
            if (reader.next >= reader.size) return false;
            reader.current = reader.data[reader.next++];
            reader.bit = 8;
        }
        --reader.bit;
        result = (result << 1) | ((reader.current >> reader.bit) & 1u);
    }
    value = result;
    return true;
}

// The decoders' hot loops read from a 64-bit buffer instead: fill_bits
// tops it up to at least 57 bits while the input lasts, after which the
// caller takes fields of up to 32 bits while `count` covers them. Near the
// end of the input `count` is exactly the bits left.
struct BitBuffer {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t next = 0;
    uint64_t bits = 0;  // the next unread bit is the most significant
    int count = 0;      // valid bits in `bits`
};

inline BitBuffer make_bit_buffer(const uint8_t* data, size_t size) {
    BitBuffer buffer;
    buffer.data = data;
    buffer.size = size;
    return buffer;
}

inline void fill_bits(BitBuffer& b) {
    if (b.next + 8 <= b.size) {
        uint64_t word;
        std::memcpy(&word, b.data + b.next, 8);
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        // The whole bytes that fit count; the bits of a byte beyond them are
        // already in place and are taken again, unchanged, next time.
        b.bits |= word >> b.count;
        b.next += static_cast<size_t>((63 - b.count) >> 3);
        b.count |= 56;
        return;
    }
    while (b.count <= 56 && b.next < b.size) {
        b.bits |= uint64_t{b.data[b.next++]} << (56 - b.count);
        b.count += 8;
    }
}

// Takes n (1 … 32) bits that `count` covers.
inline uint32_t take_bits(BitBuffer& b, int n) {
    uint32_t value = static_cast<uint32_t>(b.bits >> (64 - n));
    b.bits <<= n;
    b.count -= n;
    return value;
}

// The unused low bits of the last byte stay zero.
struct BitWriter {
    std::vector<uint8_t> bytes;
    int used = 8;  // bits filled in the last byte
};

inline void write_bits(BitWriter& writer, uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) {
        if (writer.used == 8) {
            writer.bytes.push_back(0);
            writer.used = 0;
        }
        if ((value >> i) & 1u) writer.bytes.back() |= static_cast<uint8_t>(0x80u >> writer.used);
        ++writer.used;
    }
}

}  // namespace kaleid
