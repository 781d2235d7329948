// What the rest of the engine asks of sound: playing by name on the wave
// player or a channel, the system sounds, the volumes, the 10 ms housekeeping,
// and stopping everything at reset and shutdown.
#pragma once

#include <cstdint>
#include <string_view>

namespace kaleid {

struct SoundFloor;
struct SystemSoundNames;

// `wave`, `waveloop`, the v… voices: the wave player.
void play_wave(SoundFloor& state, std::string_view name, bool loop);
// `dwave`, `dwaveloop`, the dv… voices: one of the channels.
void play_channel(SoundFloor& state, int32_t channel, std::string_view name, bool loop);
// `dwaveload`: the channel holds the sound, unplayed.
void load_channel(SoundFloor& state, int32_t channel, std::string_view name);
// A click, choice, menu or lookback sound: on channel 10 once the channels
// are in use, else through the wave player; empty names play nothing.
void play_system_sound(SoundFloor& state, std::string_view name);
const SystemSoundNames& system_sound_names(const SoundFloor& state);

// The v… voice ends at the next release of the left button.
void stop_clicked_voice(SoundFloor& state);

// Volumes 0–100 as the scripts give them; outside that range is a script
// error. Applied at once to the loaded channels they govern.
void set_voice_volume(SoundFloor& state, int32_t volume);
void set_effect_volume(SoundFloor& state, int32_t volume);

// The menu's sound switch: while off, no new wave, channel sound or voice
// starts (music still does).
bool sound_enabled(const SoundFloor& state);
void set_sound_enabled(SoundFloor& state, bool on);

// The three settings as the environment file and the volume dialog keep
// them: attenuations, 0 loudest, 100 silent.
struct SoundAttenuations {
    int32_t voice = 0;
    int32_t effect = 0;
    int32_t bgm = 0;
};
SoundAttenuations sound_attenuations(const SoundFloor& state);
// Stores all three and applies them to the loaded channels they govern.
void set_sound_attenuations(SoundFloor& state, const SoundAttenuations& attenuations);

// Every tick of the 10 ms window timer: channels whose sound ended are emptied.
void sound_housekeeping(SoundFloor& state);

// Stops every kind of music and, when asked, the looping effects: the wave
// player if it loops and the channels that loop. One-shot sounds play on.
void stop_all_sound(SoundFloor& state, bool also_effects = true);
// reset_game: all sound stopped, the wave name forgotten.
void reset_sound(SoundFloor& state);
// The restart point, before the *define block runs (again): sound on, no
// plug-ins, no system sound names, everything stopped.
void reset_sound_definitions(SoundFloor& state);
// The end of a run, also after a script error: nothing may go on sounding.
void shutdown_sound(SoundFloor& state);

}  // namespace kaleid
