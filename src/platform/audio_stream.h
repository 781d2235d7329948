// A sound that is decoded or synthesised while it plays, for music too long
// to hold whole: the mixer asks it for frames as it needs them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kaleid {

class AudioStream {
public:
    virtual ~AudioStream() = default;
    // Frames per second of what read() gives.
    virtual int32_t rate() const = 0;
    // Up to `frames` interleaved stereo frames into `out`; fewer only at the end.
    virtual size_t read(int16_t* out, size_t frames) = 0;
    // Back to the start; false when the source cannot be read again.
    virtual bool rewind() = 0;
};

}  // namespace kaleid
