/*
 * Plays the three kinds of voice command from files under the voice folder. A .wav voice goes to
 * the wave player or the voice channel, while an mp3 voice is read and decoded here and gets a
 * mixer voice of its own. The id of that voice stays in state.sound.mp3_voice, where 0 means none.
 */
#include "sound/voices.h"

#include <string>

#include "graphics/resource_files.h"
#include "platform/audio_decode.h"
#include "platform/platform.h"
#include "sound/channels.h"
#include "sound/floor.h"
#include "sound/sound_files.h"
#include "sound/sounds.h"

namespace kaleid {
namespace {

// Music ignores skipping, so an mp3 voice does too; it needs only the file.
void play_mp3_voice(SoundFloor& state, const std::string& name) {
    SoundState& sound = state.sound;
    sound.music_carries_voices = true;
    // The previous voice ends before anything can fail, so it is silenced even when sound is off
    // or the new file is missing.
    stop_mp3_voice(state);
    if (!sound.sound_on) return;
    std::optional<std::vector<uint8_t>> bytes = read_resource(state, name);
    if (!bytes) return missing_sound_file(state, name);
    bool over_budget = false;
    std::shared_ptr<AudioClip> clip = decode_audio(*bytes, nullptr, &over_budget);
    if (over_budget) return missing_sound_file(state, name);
    if (!clip) return;
    AudioMixer& mixer = state.backend->audio();
    sound.mp3_voice = mixer.add_voice(std::move(clip));
    // The gain is set before playing, so the voice does not begin at another loudness.
    mixer.set_voice_gain(sound.mp3_voice, attenuation_to_millibels(sound.voice_attenuation));
    mixer.play_voice(sound.mp3_voice, false);
}

}  // namespace

void stop_mp3_voice(SoundFloor& state) {
    if (state.sound.mp3_voice) state.backend->audio().remove_voice(state.sound.mp3_voice);
    state.sound.mp3_voice = 0;
}

void play_voice_shortcut(SoundFloor& state, VoiceShortcut kind, std::string_view rest) {
    std::string stem = "voice\\" + std::string(rest);
    switch (kind) {
        case VoiceShortcut::Wave:
            state.sound.click_stop = true;
            play_wave(state, stem + ".wav", false);
            break;
        case VoiceShortcut::Channel: play_channel(state, VoiceChannel, stem + ".wav", false); break;
        case VoiceShortcut::Mp3: play_mp3_voice(state, stem + ".mp3"); break;
    }
}

}  // namespace kaleid
