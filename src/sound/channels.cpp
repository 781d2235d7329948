/*
 * Keeps a fixed table of channel records, each owning at most one mixer voice. Loading puts a clip
 * into a channel, playing sets its level and starts it, and stopping removes the voice. `playing`
 * records what was asked for and `loaded` whether there is a voice, so the two can differ. No
 * callback reports the end of a sound: it is noticed when `sound_channel_playing` asks.
 */
#include "sound/channels.h"

#include <algorithm>

#include "platform/platform.h"
#include "sound/bgm_level.h"
#include "sound/floor.h"
#include "sound/loop_bgm.h"

namespace kaleid {
namespace {

// Does not check the number; callers test it with `valid_sound_channel` first, since it indexes
// the table directly.
SoundChannel& channel_record(SoundFloor& state, int32_t channel) {
    // The sound thread may have handed the intro over to the loop since
    // these two were last looked at.
    if (channel >= LoopIntroChannel) settle_loop_handover(state);
    return state.sound.channels.channels[static_cast<size_t>(channel)];
}

}  // namespace

int32_t attenuation_to_millibels(int32_t attenuation) {
    // 40 gives -1000, which is -10 dB, and 99 gives -2475; 100 then jumps straight to -10000
    // instead of -2500.
    if (attenuation >= SilentAttenuation) return -10000;
    return -25 * attenuation;
}

int32_t attenuation_of_volume(int32_t volume) {
    // Subtracting in 64 bits keeps a volume of -2147483648 from overflowing; it ends at 1000000.
    // Volume 70 gives 30, and 500 gives -400, which `set_channel_attenuation` records but does not
    // play.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{100} - volume, -1000000, 1000000));
}

bool valid_sound_channel(int32_t channel) { return channel >= 0 && channel < SoundChannelCount; }

void initialise_sound_channels(SoundFloor& state) {
    SoundChannels& channels = state.sound.channels;
    // Later calls change nothing, so levels set since the first one survive.
    if (channels.initialised) return;
    channels.initialised = true;
    for (SoundChannel& c : channels.channels) c.attenuation = 0;
}

bool sound_channels_initialised(const SoundFloor& state) { return state.sound.channels.initialised; }

bool load_sound_channel(SoundFloor& state, int32_t channel, std::shared_ptr<const AudioClip> clip) {
    if (!valid_sound_channel(channel)) return false;
    // Comes before the clip is looked at, so a failed load still silences and empties the channel.
    stop_sound_channel(state, channel);
    if (!clip) return false;
    SoundChannel& c = channel_record(state, channel);
    c.voice = state.backend->audio().add_voice(std::move(clip));
    c.loaded = true;
    return true;
}

void play_sound_channel(SoundFloor& state, int32_t channel, bool loop) {
    if (!valid_sound_channel(channel)) return;
    SoundChannel& c = channel_record(state, channel);
    c.looping = loop;
    c.playing = true;
    // The level is set before the voice starts, so the sound does not begin at the level of an
    // earlier volume setting. Channels 50 and 51 match neither case.
    if (channel == VoiceChannel) set_channel_attenuation(state, channel, state.sound.voice_attenuation);
    else if (channel <= LastEffectChannel) set_channel_attenuation(state, channel, state.sound.effect_attenuation);
    if (!c.loaded) return;
    state.backend->audio().play_voice(c.voice, loop);
    if (channel == VoiceChannel) note_duck_voice(state, c.voice);
}

void stop_sound_channel(SoundFloor& state, int32_t channel) {
    if (!valid_sound_channel(channel)) return;
    SoundChannel& c = channel_record(state, channel);
    // Cleared even for an empty channel, because `play_sound_channel` sets it without needing a
    // sound.
    c.playing = false;
    if (!c.loaded) return;
    c.loaded = false;
    state.backend->audio().remove_voice(c.voice);
    c.voice = 0;
}

void set_channel_attenuation(SoundFloor& state, int32_t channel, int32_t attenuation) {
    if (!valid_sound_channel(channel)) return;
    SoundChannel& c = channel_record(state, channel);
    c.attenuation = attenuation;
    if (!c.loaded || attenuation < 0 || attenuation > SilentAttenuation) return;
    state.backend->audio().set_voice_gain(c.voice, attenuation_to_millibels(attenuation));
}

bool sound_channel_playing(SoundFloor& state, int32_t channel) {
    if (!valid_sound_channel(channel) || !state.sound.channels.initialised) return false;
    SoundChannel& c = channel_record(state, channel);
    // A channel told to play without a sound in it has nothing that could
    // end; counting it as playing would keep every wait for it waiting.
    if (!c.playing || c.looping || !c.loaded) return false;
    // Asking is what cleans up: a sound that has ended keeps its voice and stays loaded until this
    // call finds it finished and empties the channel.
    if (!state.backend->audio().take_voice_ended(c.voice)) return true;
    stop_sound_channel(state, channel);
    return false;
}

void release_sound_channels(SoundFloor& state) {
    for (int32_t channel = 0; channel < SoundChannelCount; ++channel) stop_sound_channel(state, channel);
    // Makes the next `initialise_sound_channels` reset the attenuations to 0.
    state.sound.channels.initialised = false;
}

}  // namespace kaleid
