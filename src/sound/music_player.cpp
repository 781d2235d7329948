#include "sound/music_player.h"

#include <string>

#include "platform/platform.h"
#include "sound/bgm_level.h"
#include "sound/channels.h"
#include "sound/floor.h"
#include "sound/music_fades.h"
#include "sound/music_files.h"

namespace kaleid {
namespace {

void start_music(SoundFloor& state, std::string_view name, bool loop, bool may_fade_in = true) {
    MusicPlayer& music = state.sound.music.music;
    music.name.assign(name);
    OpenedMusic opened = open_music(state, name);
    // A file nothing can decode plays nothing and leaves the player idle,
    // rather than being tried again on every tick as a loop that ended.
    if (!opened.stream) {
        music.carries_voice = false;
        return;
    }
    AudioMixer& mixer = state.backend->audio();
    music.voice = mixer.add_stream_voice(std::move(opened.stream));
    music.active = true;
    const int32_t fade_in = state.sound.music.fades.bgm_in;
    const bool fades_in = may_fade_in && fade_in > 0 && !music.carries_voice;
    const int32_t target = bgm_attenuation(state);
    if (fades_in) set_bgm_attenuation(state, SilentAttenuation);
    int32_t attenuation = music.carries_voice ? state.sound.voice_attenuation : bgm_attenuation(state);
    mixer.set_voice_gain(music.voice, attenuation_to_millibels(attenuation));
    mixer.play_voice(music.voice, false);
    music.looping = loop;
    follow_bgm_voices(state);
    if (fades_in) fade_music_in(state, target, fade_in);
}

void stop_now(SoundFloor& state) {
    MusicPlayer& music = state.sound.music.music;
    music.carries_voice = false;
    if (!music.active || music.name.empty()) return;
    music.active = false;
    music.looping = false;
    state.backend->audio().remove_voice(music.voice);
    music.voice = 0;
    music.name.clear();
    follow_bgm_voices(state);
}

// Walks the level to silence, stops the player, and gives the level back to
// the music that plays on and to the next. The player may loop round or be
// stopped by a message handled on the way; a fade already running stops it
// at once.
void fade_out_and_stop(SoundFloor& state) {
    MusicFadeScope scope(state);
    if (scope.nested()) return stop_now(state);
    const MusicPlayer& music = state.sound.music.music;
    const int32_t before = bgm_attenuation(state);
    const std::string name = music.name;
    const bool reached = walk_fade(state, {before, SilentAttenuation, state.sound.music.fades.bgm_out, true},
                                   [&](int32_t level) {
                                       if (!music.active || music.name != name) return false;
                                       set_bgm_attenuation(state, level);
                                       return true;
                                   });
    // Closing the window leaves the music at the level reached.
    if (!reached && state.interpreter.closing) return;
    stop_now(state);
    set_bgm_attenuation(state, before);
}

}  // namespace

void fade_music_in(SoundFloor& state, int32_t target, int32_t time_ms) {
    MusicFadeScope scope(state);
    if (scope.nested()) return set_bgm_attenuation(state, target);
    const bool reached = walk_fade(state, {SilentAttenuation, target, time_ms, true}, [&](int32_t level) {
        set_bgm_attenuation(state, level);
        return true;
    });
    if (reached || !state.interpreter.closing) set_bgm_attenuation(state, target);
}

void music_stop(SoundFloor& state) {
    const MusicPlayer& music = state.sound.music.music;
    if (state.sound.music.fades.bgm_out > 0 && !music.carries_voice && music.active && !music.name.empty())
        return fade_out_and_stop(state);
    stop_now(state);
}

void music_play(SoundFloor& state, std::string_view name, bool loop) {
    music_stop(state);
    state.sound.music.music.looping = false;
    if (name.empty()) return;
    start_music(state, name, loop);
}

void music_play_voice(SoundFloor& state, std::string_view name) {
    music_stop(state);
    state.sound.music.music.looping = false;
    state.sound.music.music.carries_voice = true;
    start_music(state, name, false);
}

bool music_voice_playing(SoundFloor& state) {
    const MusicPlayer& music = state.sound.music.music;
    return music.carries_voice && music.active && state.backend->audio().voice_playing(music.voice);
}

void music_housekeeping(SoundFloor& state) {
    MusicPlayer& music = state.sound.music.music;
    if (!music.active || !(music.looping || music.carries_voice)) return;
    if (!state.backend->audio().take_voice_ended(music.voice)) return;
    if (music.carries_voice) return stop_now(state);
    // Round again at the level it has, neither fading out nor in: a loop
    // that dipped to silence at every seam would be no loop.
    std::string name = music.name;
    stop_now(state);
    music.looping = false;
    start_music(state, name, true, false);
}

}  // namespace kaleid
