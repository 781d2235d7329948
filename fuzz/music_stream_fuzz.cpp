// Music bytes (waves in any codec, Ogg, MP3, FLAC) through the streaming
// decoder: refused, or read to their end and read again after a rewind.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/file_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = kaleid::open_memory_stream(std::vector<uint8_t>(data, data + size), nullptr);
    if (!stream) return 0;
    if (stream->rate() < 1000 || stream->rate() > 384000) std::abort();
    std::vector<int16_t> out(2 * 4096);
    for (int i = 0; i < 256 && stream->read(out.data(), 4096) == 4096; ++i) {}
    if (stream->rewind()) stream->read(out.data(), 4096);
    return 0;
}
