// The engine's own mixer: decoded clips and streams played as voices, each
// with a gain and a loop switch, summed into 16-bit stereo at 44100 Hz. The output device (an
// SDL callback on its own thread, or the headless clock) pulls samples with
// mix(); the engine starts, stops and polls voices from the interpreter thread,
// so every operation takes the one lock.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/audio_stream.h"

namespace kaleid {

constexpr int32_t MixerRate = 44100;
// 10 ms: a step of a fade or of the ducking each glides over this many frames.
constexpr size_t GainRampFrames = 441;

// Decoded sound: interleaved stereo frames at the source's own rate.
struct AudioClip {
    int32_t rate = MixerRate;
    std::vector<int16_t> samples;  // left, right, left, right, …
    size_t frames() const { return samples.size() / 2; }
};

using VoiceId = uint32_t;  // 0: no voice

// A sample in −1 … 1 as a 16-bit one: scaled by 32768, kept within range and
// rounded to the nearest, ties to even, as lrint does in the default rounding
// mode. Adding and taking away 1.5 × 2^23 leaves no fraction bits for any
// value within ±2^22; unlike lrint it is no library call, and loops over it
// vectorise.
inline int16_t float_to_sample(float v) {
    constexpr float Round = 12582912.0f;
    const float scaled = std::clamp(v * 32768.0f, -32768.0f, 32767.0f);
    return static_cast<int16_t>((scaled + Round) - Round);
}

// Hundredths of a decibel as a linear amplitude: 0 is unchanged, −10000 (and
// anything lower) silent; values above 0 are taken as 0.
float gain_from_millibels(int32_t millibels);

class AudioMixer {
public:
    // A new voice holds the clip at its start, paused, at full gain.
    VoiceId add_voice(std::shared_ptr<const AudioClip> clip);
    // A voice that reads its sound from `stream` as it plays (decoding on the
    // thread that mixes), paused at the start. Streams never loop here: the
    // engine restarts them with rewind_voice once it sees them ended.
    VoiceId add_stream_voice(std::unique_ptr<AudioStream> stream);
    // Plays from the current position; clears the ended flag.
    void play_voice(VoiceId id, bool loop);
    // Plays `first` once and `next` straight after it: `next` starts on the
    // frame after `first`'s last one, within the same block of the mix, so
    // there is neither a gap nor an overlap between them.
    void play_voice_then(VoiceId first, VoiceId next, bool loop_next);
    // Back to the start of the sound, paused; false when it cannot be read again.
    bool rewind_voice(VoiceId id);
    // Forgets the voice; its sound stops at once.
    void remove_voice(VoiceId id);
    void remove_all_voices();
    void set_voice_gain(VoiceId id, int32_t millibels);
    // Moves a sounding voice to the linear gain `gain` (0 … 1) over the next
    // GainRampFrames frames, sample by sample, from wherever it stands (even
    // mid-way through an earlier ramp), so that a fade or a duck made of many
    // such steps has no clicks. A voice that is not sounding takes it at once.
    void ramp_voice_gain(VoiceId id, float gain);
    // The voice ran off its end (not looping) since it was last played or this
    // was last asked: true once, like an auto-reset event. Such a voice is
    // paused at its start again. An unknown voice counts as ended.
    bool take_voice_ended(VoiceId id);
    bool voice_playing(VoiceId id);
    // Number of voices currently sounding.
    size_t playing_voices();

    // Adds `frames` frames of the mix to `out` (interleaved stereo), after
    // clearing it; advances every playing voice.
    void mix(int16_t* out, size_t frames);
    // Advances every playing voice as mix() would, producing nothing.
    void skip(size_t frames);

private:
    // What a stream voice has decoded and not yet passed.
    struct StreamFeed {
        std::unique_ptr<AudioStream> source;
        std::vector<int16_t> samples;  // interleaved stereo; the position counts from its start
        bool exhausted = false;
    };
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        std::unique_ptr<StreamFeed> stream;  // instead of a clip
        uint64_t position = 0;  // source frames, 32.32 fixed point
        uint64_t step = 0;      // per output frame, 32.32 fixed point
        float gain = 1.0f;
        float gain_step = 0.0f;   // per frame while a ramp runs
        float gain_target = 1.0f;
        size_t ramp_left = 0;     // frames of the ramp still to come
        bool playing = false;
        bool loop = false;
        bool ended = false;
        VoiceId follower = 0;  // starts when this one ends
        bool follower_loop = false;
        uint64_t block = 0;  // the last block of the mix it took part in
    };
    // Moves the voice by `frames` output frames, adding its sound to `sum`
    // when given; stops it at the end unless it loops. Returns the frames it
    // sounded for: `frames`, or fewer when it ended.
    static size_t render(Voice& voice, float* sum, size_t frames);
    static size_t render_clip(Voice& voice, float* sum, size_t frames);
    static size_t render_stream(Voice& voice, float* sum, size_t frames);
    static size_t skip_stream(Voice& voice, size_t frames);
    static void refill(Voice& voice);
    // render() for a voice whose gain is on a ramp: made at unit gain into
    // the scratch block, then added with the gain moving frame by frame.
    size_t render_ramped(Voice& voice, float* sum, size_t frames);
    // One block for every playing voice, handing over to followers.
    void advance_all(float* sum, size_t frames);

    std::mutex lock_;
    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId next_id_ = 1;
    uint64_t block_ = 0;
    std::vector<float> sum_;
    std::vector<float> ramp_scratch_;
};

}  // namespace kaleid
