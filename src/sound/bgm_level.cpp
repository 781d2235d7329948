/*
 * Keeps the music's attenuation, where 0 is the loudest, and passes it to the mixer as a gain for
 * the voices that play music. follow_bgm_voices notes which voices those are, the setters change
 * the level, and ducking_step lowers it in small steps while a voice speaks and brings it back
 * afterwards. The level's lock guards this shared record. It is not recursive: apply and store
 * expect it to be held, and the functions that take it must not call one another.
 */
#include "sound/bgm_level.h"

#include <algorithm>
#include <mutex>

#include "platform/platform.h"
#include "sound/channels.h"
#include "sound/floor.h"

namespace kaleid {
namespace {

using Hold = std::lock_guard<std::mutex>;

// Under the level's lock.
void apply(SoundFloor& state, const BgmLevel& level) {
    AudioMixer& mixer = state.backend->audio();
    const float gain = gain_from_millibels(attenuation_to_millibels(level.attenuation));
    // An id of 0 means that no such voice is playing.
    for (VoiceId voice : {level.loop_intro, level.loop_repeat, level.music})
        if (voice) mixer.ramp_voice_gain(voice, gain);
}

void store(SoundFloor& state, BgmLevel& level, int32_t attenuation) {
    level.attenuation = attenuation;
    apply(state, level);
}

}  // namespace

int32_t clamp_attenuation(int32_t attenuation) { return std::clamp(attenuation, 0, SilentAttenuation); }

int32_t bgm_attenuation(SoundFloor& state) {
    BgmLevel& level = state.sound.music.level;
    Hold hold(level.lock);
    return level.attenuation;
}

void set_bgm_attenuation(SoundFloor& state, int32_t attenuation) {
    BgmLevel& level = state.sound.music.level;
    Hold hold(level.lock);
    // An mp3 voice plays through the music player at the voice volume; the
    // music's level is kept for the music that follows it.
    if (state.sound.music.music.carries_voice) return apply(state, level);
    store(state, level, clamp_attenuation(attenuation));
}

void set_normal_bgm_attenuation(SoundFloor& state, int32_t attenuation) {
    attenuation = clamp_attenuation(attenuation);
    state.sound.bgm_attenuation = attenuation;
    BgmLevel& level = state.sound.music.level;
    Hold hold(level.lock);
    // `normal` is the level ducking_step returns to, so it must change together with the current
    // one. store is called directly, which sets the level even while the music player carries a
    // voice.
    level.normal = attenuation;
    store(state, level, attenuation);
}

void follow_bgm_voices(SoundFloor& state) {
    const MusicState& music = state.sound.music;
    const SoundChannels& channels = state.sound.channels;
    BgmLevel& level = state.sound.music.level;
    Hold hold(level.lock);
    auto voice_of = [&](int32_t channel) {
        const SoundChannel& c = channels.channels[static_cast<size_t>(channel)];
        // A channel that is not loaded may still hold an old id, so it counts as no voice.
        return c.loaded ? c.voice : VoiceId{0};
    };
    level.loop_intro = music.loop_bgm.intro.empty() ? 0 : voice_of(LoopIntroChannel);
    level.loop_repeat = music.loop_bgm.intro.empty() ? 0 : voice_of(LoopRepeatChannel);
    // A voice played through the music player is left out, so that the music's level is not
    // applied to it.
    level.music = music.music.active && !music.music.carries_voice ? music.music.voice : 0;
    // Voices that have just started are brought to the current level, which may be a ducked one.
    apply(state, level);
}

void note_duck_voice(SoundFloor& state, uint32_t voice) {
    BgmLevel& level = state.sound.music.level;
    Hold hold(level.lock);
    level.duck_voice = voice;
}

void set_ducking(SoundFloor& state, bool on) {
    BgmLevel& level = state.sound.music.level;
    Hold hold(level.lock);
    level.ducking = on;
}

bool ducking_on(SoundFloor& state) {
    BgmLevel& level = state.sound.music.level;
    Hold hold(level.lock);
    return level.ducking;
}

void set_bgm_fading(SoundFloor& state, bool on) {
    BgmLevel& level = state.sound.music.level;
    Hold hold(level.lock);
    // While this is set ducking_step leaves the level alone, so that a fade and the ducking do not
    // pull it in different directions.
    level.fading = on;
}

bool bgm_fading(SoundFloor& state) {
    BgmLevel& level = state.sound.music.level;
    Hold hold(level.lock);
    return level.fading;
}

// True while there is ducking to do or to undo, false when the level can be left alone. It moves
// at most one step a call, so it has to be called repeatedly.
bool ducking_step(SoundFloor& state) {
    BgmLevel& level = state.sound.music.level;
    Hold hold(level.lock);
    // Movie sound will keep the music still here too, once movies play.
    if (!level.ducking || level.fading) return false;
    AudioMixer& mixer = state.backend->audio();
    const bool voice = level.duck_voice && mixer.voice_playing(level.duck_voice);
    const int32_t a = level.attenuation, n = level.normal;
    if (!voice && a == n) return false;
    const uint32_t now = static_cast<uint32_t>(state.backend->now_ms());
    // At most every 9 ms; the clock's wrap-around is harmless.
    if (!(now - 8u > level.last_duck_ms)) return true;
    // With a normal level of 20 the target is 60: the level goes 20, 22 and so on, and stops at
    // 60, where 100 - 60 is no longer above 80 / 2.
    if (voice && 100 - a > (100 - n) / 2) {
        // Down to half the normal loudness, 2 a step.
        int32_t next = a + 2;
        // Close to silence a step of 2 can go too far: from 99 with a normal level of 99, next is
        // 101, and -1 < 0 sets it to 100.
        if (100 - next < (100 - n) / 4) next = 100 - (100 - n) / 2;
        store(state, level, clamp_attenuation(next));
        level.last_duck_ms = now;
    } else if (!voice && a != n) {
        // The way back is also 2 a step and stops at the normal level: 51 with a normal of 50
        // gives 50, not 49. A level below the normal one goes there at once.
        store(state, level, a > n ? std::max(a - 2, n) : n);
        level.last_duck_ms = now;
    }
    return true;
}

}  // namespace kaleid
