// The voice shortcuts of the game phase: v…, dv… and mv… commands.
#pragma once

#include <string_view>

namespace kaleid {

struct SoundFloor;

enum class VoiceShortcut {
    Wave,     // v…: voice\%s.wav through the wave player, stopped by a click
    Channel,  // dv…: voice\%s.wav on sound channel 0
    Mp3,      // mv…: voice\%s.mp3 through the music player
};

void play_voice_shortcut(SoundFloor& state, VoiceShortcut kind, std::string_view rest);

}  // namespace kaleid
