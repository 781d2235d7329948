// For measurements only: zlib's deflate and inflate of a whole buffer at once,
// the yardstick the archive decoders are measured against. Nothing in the
// engine reads zlib streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kaleid {

// The bytes as one zlib stream at the default level; empty on failure.
std::vector<uint8_t> bare_deflate(const uint8_t* data, size_t size);

// Inflates a whole zlib stream into `out` (`out_size` bytes); the bytes
// produced, 0 when the stream is damaged or does not fit.
size_t bare_inflate(const uint8_t* data, size_t size, uint8_t* out, size_t out_size);

}  // namespace kaleid
