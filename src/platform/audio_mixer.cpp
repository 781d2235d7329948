/*
 * Voices are added as floats into one stereo sum, which mix turns into 16-bit samples once at the
 * end. mix and skip both go through advance_all, which moves every playing voice through render
 * and then, within the same block, on to its follower. skip passes a null sum, and the renderers
 * then move positions, ramps and ended flags without making samples. Public methods take lock_ and
 * the private ones run with it held, so a private method must not call a public one: the mutex is
 * not recursive.
 */
#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace kaleid {
namespace {

// One source frame in 32.32 fixed point: the high half of a position is the frame index, the low
// half the fraction towards the next frame.
constexpr uint64_t kOne = uint64_t{1} << 32;

// Source frames per output frame, rounded down: 22050 Hz gives exactly kOne / 2. The lower clamp
// keeps the step above zero (rate 1 gives 97391), which the divisions by step in the renderers
// rely on.
uint64_t step_for(int32_t rate) {
    // Rates are checked by the decoder; a clip made by hand may carry nonsense.
    uint64_t r = static_cast<uint64_t>(std::clamp(rate, 1, 1 << 20));
    return (r << 32) / MixerRate;
}

// Adds `sources` source frames, each spread over Per output frames by linear
// interpolation towards the next one, at the fractions 0, 1 / Per, …: what
// the frame-by-frame loop computes when the step is 1 / Per of a frame.
template <size_t Per>
void spread(const int16_t* from, float* out, size_t sources, float scale) {
    // Reads one frame past the last source frame it spreads, so the caller must leave that one in
    // the clip. With Per 2, a frame of 100 followed by 200 gives 100 and 150.
    for (size_t t = 0; t < sources; ++t, from += 2, out += 2 * Per) {
        const float l0 = from[0], dl = static_cast<float>(from[2] - from[0]);
        const float r0 = from[1], dr = static_cast<float>(from[3] - from[1]);
        for (size_t j = 0; j < Per; ++j) {
            const float frac = static_cast<float>(j) / static_cast<float>(Per);
            out[2 * j] += (l0 + dl * frac) * scale;
            out[2 * j + 1] += (r0 + dr * frac) * scale;
        }
    }
}

}  // namespace

float gain_from_millibels(int32_t millibels) {
    if (millibels <= -10000) return 0.0f;
    if (millibels >= 0) return 1.0f;
    // A hundred millibels make a decibel and 20 dB a factor of ten in amplitude, hence 2000: −2000
    // gives 0.1.
    return static_cast<float>(std::pow(10.0, millibels / 2000.0));
}

VoiceId AudioMixer::add_voice(std::shared_ptr<const AudioClip> clip) {
    std::lock_guard<std::mutex> hold(lock_);
    VoiceId id = next_id_++;
    // The counter skips 0 when it wraps, because 0 stands for no voice.
    if (next_id_ == 0) next_id_ = 1;
    Voice voice;
    // The rate has to be read before the clip is moved away. A null clip is accepted: it counts as
    // zero frames long and ends the first time it is rendered.
    voice.step = clip ? step_for(clip->rate) : kOne;
    voice.clip = std::move(clip);
    voices_.emplace(id, std::move(voice));
    return id;
}

VoiceId AudioMixer::add_stream_voice(std::unique_ptr<AudioStream> stream) {
    std::lock_guard<std::mutex> hold(lock_);
    VoiceId id = next_id_++;
    if (next_id_ == 0) next_id_ = 1;
    Voice voice;
    voice.step = stream ? step_for(stream->rate()) : kOne;
    voice.stream = std::make_unique<StreamFeed>();
    voice.stream->source = std::move(stream);
    // Without a source the feed starts out exhausted, which keeps refill from being called and
    // reading through a null pointer; the voice ends on its first block.
    voice.stream->exhausted = !voice.stream->source;
    voices_.emplace(id, std::move(voice));
    return id;
}

// `next` is only looked up when `first` ends, so it may be unknown or removed by then, and nothing
// follows. The position of `first` is left alone: it plays on from where it stands.
void AudioMixer::play_voice_then(VoiceId first, VoiceId next, bool loop_next) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = voices_.find(first);
    if (it == voices_.end() || first == next) return;
    it->second.playing = true;
    // A looping voice does not reach an end, so it would not hand over to its follower.
    it->second.loop = false;
    it->second.ended = false;
    it->second.follower = next;
    it->second.follower_loop = loop_next;
}

bool AudioMixer::rewind_voice(VoiceId id) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = voices_.find(id);
    if (it == voices_.end()) return false;
    Voice& voice = it->second;
    voice.playing = false;
    voice.ended = false;
    voice.position = 0;
    if (!voice.stream) return true;
    StreamFeed& feed = *voice.stream;
    // The position counts from the start of this buffer, so frames decoded before the rewind must
    // go, or they would sound before the start of the stream.
    feed.samples.clear();
    // A stream that cannot be rewound is left exhausted and empty: played again, it ends at once
    // without a sound.
    feed.exhausted = !feed.source || !feed.source->rewind();
    return !feed.exhausted;
}

void AudioMixer::play_voice(VoiceId id, bool loop) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    it->second.playing = true;
    // Only render_clip looks at the loop switch; a stream voice keeps it off.
    it->second.loop = loop && !it->second.stream;
    it->second.ended = false;
}

void AudioMixer::remove_voice(VoiceId id) {
    std::lock_guard<std::mutex> hold(lock_);
    voices_.erase(id);
}

void AudioMixer::remove_all_voices() {
    std::lock_guard<std::mutex> hold(lock_);
    voices_.clear();
}

void AudioMixer::set_voice_gain(VoiceId id, int32_t millibels) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    Voice& voice = it->second;
    // The gain jumps at once, and any ramp under way is dropped, since its remaining steps would
    // carry the gain away from the new value.
    voice.gain = voice.gain_target = gain_from_millibels(millibels);
    voice.ramp_left = 0;
}

void AudioMixer::ramp_voice_gain(VoiceId id, float gain) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    Voice& voice = it->second;
    gain = std::clamp(gain, 0.0f, 1.0f);
    voice.gain_target = gain;
    // A ramp moves only as frames are rendered, so a voice that is not playing would keep its old
    // gain until it was played and then glide audibly.
    if (!voice.playing || voice.gain == gain) {
        voice.gain = gain;
        voice.ramp_left = 0;
        return;
    }
    voice.ramp_left = GainRampFrames;
    // Taken from the present gain, not the old target, so an interrupted ramp bends without a
    // jump: from 0.5 down to 0, each frame takes off 0.5 / 441.
    voice.gain_step = (gain - voice.gain) / static_cast<float>(GainRampFrames);
}

bool AudioMixer::take_voice_ended(VoiceId id) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = voices_.find(id);
    if (it == voices_.end()) return true;
    bool ended = it->second.ended;
    it->second.ended = false;
    return ended;
}

bool AudioMixer::voice_playing(VoiceId id) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = voices_.find(id);
    return it != voices_.end() && it->second.playing;
}

size_t AudioMixer::playing_voices() {
    std::lock_guard<std::mutex> hold(lock_);
    return static_cast<size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const auto& v) { return v.second.playing; }));
}

size_t AudioMixer::render_ramped(Voice& voice, float* sum, size_t frames) {
    if (!sum) {
        const size_t sounded = render(voice, nullptr, frames);
        // A voice that ended early moves its ramp only by the frames it sounded for. With 441
        // frames left, skipping 100 leaves 341 and moves the gain by 100 steps at once.
        const size_t moved = std::min(sounded, voice.ramp_left);
        voice.ramp_left -= moved;
        voice.gain = voice.ramp_left == 0 ? voice.gain_target : voice.gain + voice.gain_step * static_cast<float>(moved);
        return sounded;
    }
    // The renderers add to their target rather than store into it, so the scratch block has to
    // start at zero.
    ramp_scratch_.assign(2 * frames, 0.0f);
    const float gain = voice.gain;
    // render scales by voice.gain, so it is set to one for the call and put back before the loop
    // below, which applies the moving gain itself.
    voice.gain = 1.0f;
    const size_t sounded = render(voice, ramp_scratch_.data(), frames);
    voice.gain = gain;
    for (size_t k = 0; k < sounded; ++k) {
        if (voice.ramp_left > 0) {
            voice.gain += voice.gain_step;
            // The last step lands on the target itself, so rounding gathered over the additions
            // does not stay in the gain.
            if (--voice.ramp_left == 0) voice.gain = voice.gain_target;
        }
        sum[2 * k] += ramp_scratch_[2 * k] * voice.gain;
        sum[2 * k + 1] += ramp_scratch_[2 * k + 1] * voice.gain;
    }
    return sounded;
}

size_t AudioMixer::render(Voice& voice, float* sum, size_t frames) {
    if (!voice.stream) return render_clip(voice, sum, frames);
    if (!sum) return skip_stream(voice, frames);
    return render_stream(voice, sum, frames);
}

size_t AudioMixer::render_clip(Voice& voice, float* sum, size_t frames) {
    const size_t length = voice.clip ? voice.clip->frames() : 0;
    const uint64_t end = static_cast<uint64_t>(length) << 32;
    // Stops the voice at its start, ready to be played again, and passes on the number of frames
    // it sounded for.
    auto finish = [&voice](size_t sounded) {
        voice.playing = false;
        voice.ended = true;
        voice.position = 0;
        return sounded;
    };
    // Must come before the rest: an empty clip would make `% end` divide by zero and `length - 1`
    // wrap round.
    if (length == 0) return finish(0);
    if (!sum) {
        // In slices, so that an hour of skipped time cannot overflow the position.
        size_t done = 0;
        while (done < frames) {
            size_t slice = std::min<size_t>(frames - done, size_t{1} << 20);
            uint64_t moved = voice.position + voice.step * slice;
            if (moved < end) {
                voice.position = moved;
            } else if (voice.loop) {
                voice.position = moved % end;
            } else {
                // Rounded up, since every position before the end makes a frame: five source
                // frames at step 2 sound at 0, 2 and 4, so three frames.
                return finish(done + static_cast<size_t>((end - voice.position + voice.step - 1) / voice.step));
            }
            done += slice;
        }
        return frames;
    }
    const int16_t* s = voice.clip->samples.data();
    const float scale = voice.gain / 32768.0f;
    // Until the position reaches the last source frame, the next frame is
    // always the one after it and the end is never reached, so those frames
    // go through a loop that checks neither; the rest go one by one.
    const uint64_t inner_end = static_cast<uint64_t>(length - 1) << 32;
    const uint64_t step = voice.step;
    size_t n = 0;
    while (n < frames) {
        if (voice.position >= end) {
            if (!voice.loop) return finish(n);
            // The overshoot is kept, so the loop stays in time: with five frames and step 2,
            // position 6 becomes 1 rather than 0.
            voice.position %= end;
        }
        uint64_t position = voice.position;
        if (position < inner_end) {
            // The output frames whose positions lie before the last source frame, rounded up and
            // at least one. For five source frames at step 1.5 that is three: 0, 1.5 and 3.
            const size_t run =
                static_cast<size_t>(std::min<uint64_t>(frames - n, (inner_end - position + step - 1) / step));
            float* out = sum + 2 * n;
            if (step == kOne && (position & (kOne - 1)) == 0) {
                // At the mixer's own rate every position is a whole frame:
                // the interpolation adds a zero.
                const int16_t* from = s + 2 * (position >> 32);
                for (size_t k = 0; k < 2 * run; ++k) out[k] += static_cast<float>(from[k]) * scale;
                position += static_cast<uint64_t>(run) << 32;
            } else {
                size_t k = 0;
                // The common 22050 and 11025 Hz sounds, from a whole frame on:
                // two or four output frames to each source frame, at fixed
                // fractions.
                if ((step == kOne / 2 || step == kOne / 4) && (position & (kOne - 1)) == 0) {
                    // Only whole source frames go through spread; the general loop below makes the
                    // remainder. A run of 7 at two per frame spreads 3 source frames into 6 output
                    // frames and leaves one.
                    const size_t per = static_cast<size_t>(kOne / step), whole = run / per;
                    const int16_t* from = s + 2 * (position >> 32);
                    if (per == 2) spread<2>(from, out, whole, scale);
                    else spread<4>(from, out, whole, scale);
                    position += static_cast<uint64_t>(whole) << 32;
                    k = whole * per;
                }
                // Each source frame and its difference to the next, once for
                // every output frame between the two.
                while (k < run) {
                    const size_t i = static_cast<size_t>(position >> 32);
                    const float l0 = s[2 * i], dl = static_cast<float>(s[2 * i + 2] - s[2 * i]);
                    const float r0 = s[2 * i + 1], dr = static_cast<float>(s[2 * i + 3] - s[2 * i + 1]);
                    // Runs at least once per source frame; at steps of a frame or more it makes
                    // just one output frame before the pair is read anew.
                    do {
                        const float frac =
                            static_cast<float>(position & (kOne - 1)) / static_cast<float>(kOne);
                        out[2 * k] += (l0 + dl * frac) * scale;
                        out[2 * k + 1] += (r0 + dr * frac) * scale;
                        position += step;
                        ++k;
                    } while (k < run && static_cast<size_t>(position >> 32) == i);
                }
            }
            voice.position = position;
            n += run;
            continue;
        }
        size_t i = static_cast<size_t>(position >> 32);
        float frac = static_cast<float>(position & (kOne - 1)) / static_cast<float>(kOne);
        // The frame after the last is the first again when looping; otherwise
        // the last one is held rather than faded towards silence.
        size_t j = i + 1 < length ? i + 1 : voice.loop ? 0 : i;
        // Here the position lies within the last source frame. A looping voice blends it into the
        // first one, so the seam is interpolated like any other pair.
        float l = s[2 * i] + (s[2 * j] - s[2 * i]) * frac;
        float r = s[2 * i + 1] + (s[2 * j + 1] - s[2 * i + 1]) * frac;
        sum[2 * n] += l * scale;
        sum[2 * n + 1] += r * scale;
        voice.position += step;
        ++n;
    }
    // A voice that lands exactly on its end stops now, not one call later, so
    // its ended flag follows the last sample it made.
    if (voice.position >= end && !voice.loop) return finish(frames);
    return frames;
}

// Drops the passed frames and reads one more chunk. The feed must have a source and not be
// exhausted. Callers must work out the index, the frame count and the sample pointer again
// afterwards, as all three may change.
void AudioMixer::refill(Voice& voice) {
    constexpr size_t kChunk = 4096;
    StreamFeed& feed = *voice.stream;
    // Everything before the frame at the position is passed; that frame stays
    // for the interpolation towards the next one.
    const size_t passed = std::min<size_t>(static_cast<size_t>(voice.position >> 32), feed.samples.size() / 2);
    feed.samples.erase(feed.samples.begin(), feed.samples.begin() + static_cast<std::ptrdiff_t>(2 * passed));
    voice.position -= static_cast<uint64_t>(passed) << 32;
    const size_t at = feed.samples.size();
    feed.samples.resize(at + 2 * kChunk);
    const size_t got = std::min(feed.source->read(feed.samples.data() + at, kChunk), kChunk);
    feed.samples.resize(at + 2 * got);
    // A short read is taken as the end of the stream; nothing more is read until rewind_voice
    // clears the flag.
    if (got < kChunk) feed.exhausted = true;
}

size_t AudioMixer::render_stream(Voice& voice, float* sum, size_t frames) {
    StreamFeed& feed = *voice.stream;
    const float scale = voice.gain / 32768.0f;
    const uint64_t step = voice.step;
    size_t n = 0;
    while (n < frames) {
        size_t i = static_cast<size_t>(voice.position >> 32);
        const size_t have = feed.samples.size() / 2;
        // Interpolation needs the following frame too, so more is read while more can come. Each
        // refill either adds a full chunk or sets exhausted, so this does not go round forever.
        if (i + 1 >= have && !feed.exhausted) {
            refill(voice);
            continue;
        }
        if (i >= have) {
            voice.playing = false;
            voice.ended = true;
            return n;
        }
        const int16_t* s = feed.samples.data();
        if (step == kOne && (voice.position & (kOne - 1)) == 0) {
            // Whole frames at the mixer's rate: no interpolation, and every
            // frame but the last buffered one may go (that one waits for its
            // successor only while more can come).
            const size_t run = std::min(frames - n, have - i - (feed.exhausted ? 0 : 1));
            const int16_t* from = s + 2 * i;
            float* out = sum + 2 * n;
            for (size_t k = 0; k < 2 * run; ++k) out[k] += static_cast<float>(from[k]) * scale;
            voice.position += static_cast<uint64_t>(run) << 32;
            n += run;
            continue;
        }
        // The last frame is held rather than faded towards silence.
        const size_t j = i + 1 < have ? i + 1 : i;
        const float frac = static_cast<float>(voice.position & (kOne - 1)) / static_cast<float>(kOne);
        sum[2 * n] += (s[2 * i] + (s[2 * j] - s[2 * i]) * frac) * scale;
        sum[2 * n + 1] += (s[2 * i + 1] + (s[2 * j + 1] - s[2 * i + 1]) * frac) * scale;
        voice.position += step;
        ++n;
    }
    // Checked once more after the loop, so that a stream whose last sample fills the block is
    // marked ended in this call and its follower can start with the next frame.
    if (feed.exhausted && static_cast<size_t>(voice.position >> 32) >= feed.samples.size() / 2) {
        voice.playing = false;
        voice.ended = true;
    }
    return frames;
}

size_t AudioMixer::skip_stream(Voice& voice, size_t frames) {
    // Counts the frames as render_stream makes them: one for every position
    // within what is decoded; the source is read on in chunks, as for mixing.
    StreamFeed& feed = *voice.stream;
    auto finish = [&voice] {
        voice.playing = false;
        voice.ended = true;
        voice.position = 0;
    };
    size_t done = 0;
    while (done < frames) {
        const size_t have = feed.samples.size() / 2;
        // Nothing is interpolated here, so only the frame at the position has to be buffered, not
        // its successor.
        if (static_cast<size_t>(voice.position >> 32) >= have) {
            if (feed.exhausted) {
                finish();
                return done;
            }
            refill(voice);
            continue;
        }
        const uint64_t left = (static_cast<uint64_t>(have) << 32) - voice.position;
        // Rounded up as in render_clip: ten buffered frames at half a frame per step count as 20
        // output frames.
        const size_t n = static_cast<size_t>(std::min<uint64_t>(frames - done, (left + voice.step - 1) / voice.step));
        voice.position += voice.step * n;
        done += n;
    }
    if (feed.exhausted && static_cast<size_t>(voice.position >> 32) >= feed.samples.size() / 2) finish();
    return frames;
}

void AudioMixer::advance_all(float* sum, size_t frames) {
    // The new number marks who has taken part in this block. A follower started from another voice
    // may come up later in this walk, and would be rendered twice without the mark.
    ++block_;
    for (auto& [id, first] : voices_) {
        if (!first.playing || first.block == block_) continue;
        Voice* voice = &first;
        size_t offset = 0;
        for (;;) {
            voice->block = block_;
            float* at = sum ? sum + 2 * offset : nullptr;
            // The count returned places the follower: if the first voice ends after 1000 of 4096
            // frames, the next starts at frame 1000 with 3096 to fill. After an end exactly on the
            // block's last frame, the follower is started with none and sounds from the next
            // block.
            offset += voice->ramp_left > 0 ? render_ramped(*voice, at, frames - offset)
                                           : render(*voice, at, frames - offset);
            if (voice->playing || !voice->ended || voice->follower == 0) break;
            auto next = voices_.find(voice->follower);
            // Cleared before the lookup, so each call of play_voice_then hands over at most once.
            voice->follower = 0;
            if (next == voices_.end() || next->second.block == block_) break;
            Voice& follower = next->second;
            follower.playing = true;
            // Taken from the voice that ended, so it must be read before `voice` moves on to the
            // follower.
            follower.loop = voice->follower_loop && !follower.stream;
            follower.ended = false;
            voice = &follower;
        }
    }
}

void AudioMixer::mix(int16_t* out, size_t frames) {
    std::lock_guard<std::mutex> hold(lock_);
    sum_.assign(frames * 2, 0.0f);
    advance_all(sum_.data(), frames);
    // Clamping happens only here, on the finished sum, so loud voices that cancel each other out
    // are not clipped one by one.
    for (size_t i = 0; i < frames * 2; ++i) out[i] = float_to_sample(sum_[i]);
}

void AudioMixer::skip(size_t frames) {
    std::lock_guard<std::mutex> hold(lock_);
    advance_all(nullptr, frames);
}

}  // namespace kaleid
