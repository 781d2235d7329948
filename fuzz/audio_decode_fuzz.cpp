// Sound bytes (waves in any codec, Ogg Vorbis, MP3) through the decoder that
// sound effects and voices use: refused, or a clip within the frame cap whose
// samples are all there; the decoded-sound account returns to zero once the
// clip is gone.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    bool over_budget = false;
    {
        std::shared_ptr<kaleid::AudioClip> clip = kaleid::decode_audio(bytes, &error, &over_budget);
        if (clip) {
            if (static_cast<int64_t>(clip->frames()) > kaleid::MaxClipFrames || clip->samples.size() % 2 != 0)
                std::abort();
            if (clip->rate <= 0) std::abort();
        }
    }
    if (kaleid::decoded_sound_bytes() != 0) std::abort();
    return 0;
}
