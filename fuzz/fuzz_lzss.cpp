// lzss_decode on any bytes: stays inside its input and its output bound, gives
// the same bytes as the plain decoding loop, and whatever the engine's encoder
// makes of a small output decodes back to it. The encoder searches the whole
// window for every byte, so larger outputs are only decoded: the round trip
// on them would hold the fuzzer to a few hundred runs a second.
#include <cstdlib>

#include "archive/lzss.h"

constexpr size_t RoundTripLimit = 256;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t bound = (size_t{data[0]} << 8 | data[1]) * 4;
    std::vector<uint8_t> out = kaleid::lzss_decode(data + 2, size - 2, bound);
    if (out.size() > bound) std::abort();
    if (kaleid::lzss_decode_plain(data + 2, size - 2, bound) != out) std::abort();
    if (out.size() > RoundTripLimit) return 0;
    std::vector<uint8_t> again = kaleid::lzss_encode(out.data(), out.size());
    if (kaleid::lzss_decode(again.data(), again.size(), SIZE_MAX) != out) std::abort();
    return 0;
}
