/*
 * Runs zlib over one whole buffer in a single call each way; when inflating, the caller's buffer
 * size is the hard limit.
 */
#include "platform/bare_inflate.h"

#include <zlib.h>

namespace kaleid {

std::vector<uint8_t> bare_deflate(const uint8_t* data, size_t size) {
    // compressBound is zlib's worst case, so compress cannot run out of room.
    uLongf length = compressBound(static_cast<uLong>(size));
    std::vector<uint8_t> out(length);
    if (compress(out.data(), &length, data, static_cast<uLong>(size)) != Z_OK) return {};
    out.resize(length);
    return out;
}

size_t bare_inflate(const uint8_t* data, size_t size, uint8_t* out, size_t out_size) {
    uLongf length = static_cast<uLongf>(out_size);
    if (uncompress(out, &length, data, static_cast<uLong>(size)) != Z_OK) return 0;
    return static_cast<size_t>(length);
}

}  // namespace kaleid
