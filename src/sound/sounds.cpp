/*
 * Turns requests for a named sound into calls on the wave player or the sound channels, keeps the
 * volume settings and stops sound in bulk. A play request first stops what its player or channel
 * holds, then asks find_sound for the clip and goes no further when that says not to. Volumes are
 * kept in state.sound as attenuations and pushed to the channels from there. Reset and shutdown
 * both go through stop_all_sound with the fade-out times at zero.
 */
#include "sound/sounds.h"

#include "engine/errors.h"
#include "platform/platform.h"
#include "sound/bgm_level.h"
#include "sound/cd_player.h"
#include "sound/channels.h"
#include "sound/floor.h"
#include "sound/loop_bgm.h"
#include "sound/midi_player.h"
#include "sound/music.h"
#include "sound/music_player.h"
#include "sound/sound_files.h"
#include "sound/sound_thread.h"
#include "sound/wave_player.h"

namespace kaleid {

void play_wave(SoundFloor& state, std::string_view name, bool loop) {
    wave_stop(state);
    FoundSound found = find_sound(state, name, SoundUse::WavePlayer);
    if (!found.goes_ahead) return;
    // wave_stop has just cleared the name, so it can be stored only now. A request that does not
    // go ahead leaves the name empty and the player silent.
    state.sound.wave.name.assign(name);
    state.sound.wave.recorded_looping = loop;
    wave_start(state, std::move(found.clip), loop);
}

void play_channel(SoundFloor& state, int32_t channel, std::string_view name, bool loop) {
    stop_sound_channel(state, channel);
    FoundSound found = find_sound(state, name, SoundUse::ChannelPlay);
    if (!found.goes_ahead) return;
    initialise_sound_channels(state);
    load_sound_channel(state, channel, std::move(found.clip));
    play_sound_channel(state, channel, loop);
}

void load_channel(SoundFloor& state, int32_t channel, std::string_view name) {
    stop_sound_channel(state, channel);
    FoundSound found = find_sound(state, name, SoundUse::ChannelLoad);
    if (!found.goes_ahead) return;
    initialise_sound_channels(state);
    load_sound_channel(state, channel, std::move(found.clip));
}

void play_system_sound(SoundFloor& state, std::string_view name) {
    if (name.empty()) return;
    // The wave player holds a single voice, so a system sound sent there cuts off the wave that
    // was playing. The channel route leaves that wave alone.
    if (sound_channels_initialised(state)) play_channel(state, SystemSoundChannel, name, false);
    else play_wave(state, name, false);
}

const SystemSoundNames& system_sound_names(const SoundFloor& state) { return state.sound.system_names; }

void stop_clicked_voice(SoundFloor& state) {
    if (!state.sound.click_stop) return;
    // play_voice_shortcut sets this flag for a v… voice. It is used up here, so one voice is
    // stopped by one click.
    state.sound.click_stop = false;
    wave_stop(state);
}

namespace {

int32_t checked_attenuation(SoundFloor& state, int32_t volume) {
    int32_t attenuation = attenuation_of_volume(volume);
    if (attenuation < 0 || attenuation > SilentAttenuation)
        report_error(state, "エラー", msg("ボリュームは０～１００です。"));
    return attenuation;
}

}  // namespace

void set_voice_volume(SoundFloor& state, int32_t volume) {
    state.sound.voice_attenuation = checked_attenuation(state, volume);
    // The stored value is needed beside this call: play_mp3_voice reads it when it starts a voice.
    set_channel_attenuation(state, VoiceChannel, state.sound.voice_attenuation);
}

void set_effect_volume(SoundFloor& state, int32_t volume) {
    state.sound.effect_attenuation = checked_attenuation(state, volume);
    for (int32_t channel = 1; channel <= LastEffectChannel; ++channel)
        set_channel_attenuation(state, channel, state.sound.effect_attenuation);
}

bool sound_enabled(const SoundFloor& state) { return state.sound.sound_on; }
void set_sound_enabled(SoundFloor& state, bool on) { state.sound.sound_on = on; }

SoundAttenuations sound_attenuations(const SoundFloor& state) {
    return {state.sound.voice_attenuation, state.sound.effect_attenuation, state.sound.bgm_attenuation};
}

void set_sound_attenuations(SoundFloor& state, const SoundAttenuations& a) {
    state.sound.voice_attenuation = a.voice;
    state.sound.effect_attenuation = a.effect;
    set_normal_bgm_attenuation(state, a.bgm);
    set_channel_attenuation(state, VoiceChannel, a.voice);
    for (int32_t channel = 1; channel <= LastEffectChannel; ++channel) set_channel_attenuation(state, channel, a.effect);
    // The channels above the effects carry music. They take the level read back from the state,
    // not a.bgm, so they follow whatever set_normal_bgm_attenuation left in force.
    for (int32_t channel = LastEffectChannel + 1; channel < SoundChannelCount; ++channel)
        set_channel_attenuation(state, channel, state.sound.bgm_attenuation);
}

void sound_housekeeping(SoundFloor& state) {
    const SoundChannels& channels = state.sound.channels;
    for (int32_t channel = 0; channel <= LastEffectChannel; ++channel) {
        const SoundChannel& c = channels.channels[static_cast<size_t>(channel)];
        // The answer is dropped; the call is made because it empties a channel whose sound has
        // ended. Looping channels do not end by themselves and are passed over.
        if (c.playing && !c.looping) sound_channel_playing(state, channel);
    }
    music_housekeeping_all(state);
}

void stop_all_sound(SoundFloor& state, bool also_effects) {
    MusicState& music = state.sound.music;
    loopbgm_stop(state);
    music.cd.looping = false;
    music.midi.looping = false;
    state.sound.wave.recorded_looping = false;
    music.music.looping = false;
    if (music.cd.current_track != NoCdTrack) cd_stop(state);
    midi_stop(state);
    if (also_effects) {
        // recorded_looping is already cleared above, so the player's own flag decides. A wave that
        // plays once is left to finish.
        if (state.sound.wave.looping) wave_stop(state);
        for (int32_t channel = 0; channel < SoundChannelCount; ++channel)
            if (state.sound.channels.channels[static_cast<size_t>(channel)].looping)
                stop_sound_channel(state, channel);
    }
    music_stop(state);
}

namespace {

// A reset stops everything at once; the fade times stay for the game.
void stop_all_sound_at_once(SoundFloor& state) {
    MusicFades& fades = state.sound.music.fades;
    const int32_t bgm_out = fades.bgm_out, cd_out = fades.cd_out;
    fades.bgm_out = fades.cd_out = 0;
    stop_all_sound(state, true);
    fades.bgm_out = bgm_out;
    fades.cd_out = cd_out;
}

}  // namespace

void reset_sound(SoundFloor& state) {
    MusicState& music = state.sound.music;
    stop_all_sound_at_once(state);
    music.resume = false;
    ensure_sound_thread(state);
    cd_close(state);
    // Must follow the stop, because stop_all_sound calls cd_stop only while current_track names a
    // track.
    music.cd.current_track = NoCdTrack;
    music.music.name.clear();
    music.midi.name.clear();
    // A one-shot wave survives the stop above and would keep its name, so the name is cleared
    // separately.
    state.sound.wave.name.clear();
}

void reset_sound_definitions(SoundFloor& state) {
    stop_all_sound_at_once(state);
    state.sound.sound_on = true;
    state.sound.plugins.clear();
    state.sound.system_names = SystemSoundNames{};
}

void shutdown_sound(SoundFloor& state) {
    // Nothing fades at the end, nor under an error box.
    state.sound.music.fades.bgm_out = state.sound.music.fades.cd_out = 0;
    // The thread goes first, so that no pass runs beside the releases that follow.
    end_sound_thread(state);
    release_sound_channels(state);
    stop_all_sound(state, true);
    cd_close(state);
    cd_restore_line(state);
    // stop_all_sound ends the wave only if it loops; this call also silences one that plays once.
    wave_stop(state);
    state.sound.click_stop = false;
}

}  // namespace kaleid
