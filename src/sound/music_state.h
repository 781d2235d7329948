// The four music players, the intro-and-loop hand-over that the sound thread
// watches, and what a save resumes.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/audio_mixer.h"

namespace kaleid {

constexpr int32_t LoopIntroChannel = 50;
constexpr int32_t LoopRepeatChannel = 51;
constexpr int32_t NoCdTrack = -1;

struct MidiPlayer {
    VoiceId voice = 0;  // 0: closed
    bool looping = false;
    std::string name;  // as the script gave it, for saves
};

// The "disc" is the game directory's cd/ folder: track n is cd/trackNN.ogg,
// .mp3, .flac or .wav.
struct CdPlayer {
    bool enabled = true;  // the menu's CD-DA switch
    std::string drive;    // chosen in the drive dialog; the folder stands for every drive
    bool open = false;
    bool playing = false;
    bool open_failed = false;
    int32_t track_count = 0;
    int32_t current_track = NoCdTrack;
    bool looping = false;
    VoiceId voice = 0;
};

struct MusicPlayer {
    bool active = false;
    bool looping = false;
    std::string name;  // as the script gave it
    VoiceId voice = 0;
    // An mv… voice plays through the player at the voice volume; the flag
    // lasts as long as that voice.
    bool carries_voice = false;
    bool fading = false;
};

// What the interpreter and the sound thread share: the hand-over from the
// intro on channel 50 to the loop on channel 51. The thread touches nothing
// else of the game; it leaves the channel records to the interpreter, which
// brings them up to date (settle_loop_handover) before it reads them.
struct LoopHandover {
    // Recursive: a stop that pumps window messages may meet a close or a
    // reset that stops the same music again on the same thread.
    std::recursive_mutex lock;  // SoundLock
    int32_t stage = 0;          // 0 idle, 1 intro playing and loop waiting, 2 loop playing
    VoiceId intro = 0, loop = 0;
    bool handed_over = false;   // stage 2 reached; channel records not yet updated
};

// The music's loudness, which the sound thread's ducking moves as well as the
// interpreter: everything in it is read and written under its lock, and the
// thread reaches the music only through the voices named here.
struct BgmLevel {
    std::mutex lock;
    int32_t attenuation = 0;  // current: moved by fades and ducking
    int32_t normal = 0;       // what ducking returns to; SoundState::bgm_attenuation
    bool ducking = false;     // bgmdownmode
    uint32_t last_duck_ms = 0;
    // Any music fade runs: ducking keeps still, so the two never fight.
    bool fading = false;
    // The voices that follow the level: the intro and loop of LoopBgm, and
    // the music player's unless it carries an mp3 voice. Movie sound joins
    // them here once movies play.
    VoiceId loop_intro = 0, loop_repeat = 0, music = 0;
    VoiceId duck_voice = 0;  // the last sound played on channel 0
};

// Fade times in ms; 0 stops or starts at once.
struct MusicFades {
    int32_t bgm_out = 0;
    int32_t bgm_in = 0;
    int32_t cd_out = 1000;             // set at start-up; config.txt "cdfadeoff" skips it
    int32_t cd_line = 65535;           // the CD line volume, in mixer units
    int32_t cd_restore = -1;           // set at exit; −1: left alone
};

struct LoopBgm {
    std::string intro, loop;  // as the script gave them; an empty intro: none
    bool stopping = false;    // loopbgm_stop under way
};

struct MusicState {
    MidiPlayer midi;
    CdPlayer cd;
    MusicPlayer music;
    LoopBgm loop_bgm;
    LoopHandover handover;
    BgmLevel level;
    MusicFades fades;
    bool resume = false;  // a load restarts the music player's music
    bool sound_thread = false;
};

}  // namespace kaleid
