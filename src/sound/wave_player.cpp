#include "sound/wave_player.h"

#include "platform/platform.h"
#include "sound/floor.h"

namespace kaleid {
namespace {

void release_voice(SoundFloor& state) {
    WavePlayer& wave = state.sound.wave;
    if (wave.voice) state.backend->audio().remove_voice(wave.voice);
    wave.voice = 0;
}

}  // namespace

void wave_stop(SoundFloor& state) {
    state.sound.wave.looping = false;
    release_voice(state);
    state.sound.wave.name.clear();
}

void wave_start(SoundFloor& state, std::shared_ptr<const AudioClip> clip, bool loop) {
    WavePlayer& wave = state.sound.wave;
    wave.looping = loop;
    release_voice(state);
    if (!clip) return;
    AudioMixer& mixer = state.backend->audio();
    // A looping wave plays on seamlessly in the mixer instead of being
    // rewound by the housekeeping once it is seen to have stopped.
    wave.voice = mixer.add_voice(std::move(clip));
    mixer.play_voice(wave.voice, loop);
}

bool wave_is_stopped(SoundFloor& state) {
    VoiceId voice = state.sound.wave.voice;
    return !voice || !state.backend->audio().voice_playing(voice);
}

bool wave_is_playing_once(SoundFloor& state) {
    return !state.sound.wave.looping && !wave_is_stopped(state);
}

}  // namespace kaleid
