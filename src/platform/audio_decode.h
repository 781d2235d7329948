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

// The samples of every decoded clip alive at once are held to this, so that
// a few small files that expand enormously cannot take the machine's memory.
constexpr int64_t DecodedSoundBudget = int64_t{512} << 20;  // bytes

// nullptr with `error` set when the bytes are no sound that can be read, or
// with `over_budget` set when the sound does not fit in what is left of the
// budget. Mono becomes two equal channels; of more than two, the first two
// are kept.
std::shared_ptr<AudioClip> decode_audio(const std::vector<uint8_t>& bytes, std::string* error,
                                        bool* over_budget = nullptr);
// Bytes of samples the live decoded clips hold.
int64_t decoded_sound_bytes();

}  // namespace kaleid
