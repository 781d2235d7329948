// The sliding-window LZSS of archive entries (method 2): a 256-byte window
// that starts as 239 spaces, a token is a flag bit and either a literal byte
// or an 8-bit window position with a 4-bit length (2 … 17 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kaleid {

// Decodes at most `size` input bytes and produces at most `max_output` bytes.
// The stream has no length field: decoding ends where the input ends, and a
// token cut off by the end produces nothing.
std::vector<uint8_t> lzss_decode(const uint8_t* data, size_t size, size_t max_output);

// The same decoding without the loop compiled for the processor's bit
// instructions, which lzss_decode takes where it can; for tests that check
// both give the same bytes.
std::vector<uint8_t> lzss_decode_plain(const uint8_t* data, size_t size, size_t max_output);

// The stream lzss_decode turns back into exactly these bytes.
std::vector<uint8_t> lzss_encode(const uint8_t* data, size_t size);

}  // namespace kaleid
