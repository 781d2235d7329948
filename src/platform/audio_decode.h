// Sound files decoded from memory into clips for the mixer: RIFF wave in any
// codec libsndfile reads (PCM, µ-law, A-law, IMA and MS ADPCM, GSM, MP3 in
// wave), Ogg Vorbis and MP3. The bytes may come from loose files or archives
// alike, so nothing here touches the file system.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_mixer.h"

namespace kaleid {

// Longest clip kept (25 minutes at 44100 Hz, 256 MiB of samples); the rest of
// a longer sound is dropped rather than letting a small compressed file
// expand without bound.
constexpr int64_t MaxClipFrames = int64_t{1} << 26;

// nullptr with `error` set when the bytes are no sound that can be read.
// Mono becomes two equal channels; of more than two, the first two are kept.
std::shared_ptr<AudioClip> decode_audio(const std::vector<uint8_t>& bytes, std::string* error);

}  // namespace kaleid
