#include "sound/music_player.h"

#include <string>

#include "platform/platform.h"
#include "sound/channels.h"
#include "sound/floor.h"
#include "sound/music_files.h"

namespace kaleid {
namespace {

void start_music(SoundFloor& state, std::string_view name, bool loop) {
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
    int32_t attenuation = music.carries_voice ? state.sound.voice_attenuation : state.sound.bgm_attenuation;
    mixer.set_voice_gain(music.voice, attenuation_to_millibels(attenuation));
    mixer.play_voice(music.voice, false);
    music.looping = loop;
}

}  // namespace

void music_stop(SoundFloor& state) {
    MusicPlayer& music = state.sound.music.music;
    music.carries_voice = false;
    if (!music.active || music.name.empty()) return;
    music.active = false;
    music.looping = false;
    state.backend->audio().remove_voice(music.voice);
    music.voice = 0;
    music.name.clear();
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
    if (music.carries_voice) return music_stop(state);
    std::string name = music.name;
    music_play(state, name, true);
}

}  // namespace kaleid
