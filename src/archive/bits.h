// Bit streams of the archive codecs: most significant bit of each byte first,
// and a number read in n bits has its first bit as its most significant bit.
#pragma once

#include <cstddef>
#include <cstdint>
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
