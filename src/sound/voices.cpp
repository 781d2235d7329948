#include "sound/voices.h"

#include <string>

#include "sound/channels.h"
#include "sound/floor.h"
#include "sound/music_player.h"
#include "sound/sounds.h"

namespace kaleid {
namespace {

// Music ignores skipping, so an mp3 voice does too; it needs only the file.
void play_mp3_voice(SoundFloor& state, const std::string& name) {
    if (!state.sound.sound_on) return;
    music_play_voice(state, name);
}

}  // namespace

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
