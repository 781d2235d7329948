// Sound channels, the wave player, music, volumes, the sound plug-in table,
// the system sound names and the library cache.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio_mixer.h"
#include "sound/library_cache.h"
#include "sound/music_state.h"

namespace kaleid {

constexpr int32_t SoundChannelCount = 52;
constexpr int32_t VoiceChannel = 0;
constexpr int32_t LastEffectChannel = 49;
constexpr int32_t SystemSoundChannel = 10;
constexpr int32_t MaxSoundPlugins = 50;

// Volumes are stored as attenuations: 100 − the script's volume, 0 loudest.
constexpr int32_t SilentAttenuation = 100;

struct SoundChannel {
    int32_t attenuation = 0;  // last applied
    VoiceId voice = 0;        // the mixer voice while loaded
    bool loaded = false;
    bool looping = false;
    bool playing = false;
};

struct SoundChannels {
    bool initialised = false;
    std::array<SoundChannel, SoundChannelCount> channels;
};

// The one player of `wave`, `waveloop`, the v… voices and, before the
// channels are in use, the system sounds.
struct WavePlayer {
    bool looping = false;
    std::string path;  // resolved
    VoiceId voice = 0;
    std::string name;           // as the script gave it, for saves
    bool recorded_looping = false;  // for saves
};

// The sounds that the engine itself plays at click waits, choices, the
// system menu and the lookback.
struct SystemSoundNames {
    std::array<std::string, 2> click;   // ordinary click wait, page wait
    std::array<std::string, 3> select;
    std::array<std::string, 7> menu;
    std::string lookback;
};

struct SoundState {
    SoundChannels channels;
    WavePlayer wave;
    MusicState music;

    int32_t voice_attenuation = 0;   // channel 0
    int32_t effect_attenuation = 0;  // channels 1–49
    int32_t bgm_attenuation = 0;     // music, channels 50–51

    bool click_stop = false;  // a v… voice stops at the next left-button release
    bool sound_on = true;
    bool wave_demo = false;       // mode_wave_demo: sounds play while skipping
    bool no_dwave_errors = false; // nodv
    bool hide_bgm_slider = false; // delbgmvol

    std::vector<std::string> plugins;  // "library|extension", lower-cased
    SystemSoundNames system_names;
    LibraryCache libraries;
};

}  // namespace kaleid
