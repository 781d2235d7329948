// MIDI bytes through the file check and the synthesiser: any input is
// refused or plays, and playing ends or is cut off, without a crash.
#include <cstdint>
#include <vector>

#include "platform/midi_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    auto stream = kaleid::open_midi_stream(bytes, nullptr);
    if (!stream) return 0;
    std::vector<int16_t> out(2 * 4096);
    // A few seconds at most: a file may ask for hours of silence.
    for (int i = 0; i < 32 && stream->read(out.data(), 4096) == 4096; ++i) {}
    if (stream->rewind()) stream->read(out.data(), 1024);
    return 0;
}
