/*
 * Plays numbered files from the cd directory through a single streamed voice in the mixer.
 * `cd_play` stops what was playing, records the new number and lets `start_track` open the disc if
 * needed and create the voice. The recorded number outlives the voice, so switching CD audio on
 * again and the looping in `cd_housekeeping` both replay from it. The line volume is kept with the
 * music fades rather than in the player, which is how a new voice starts at the level the last one
 * had.
 */
#include "sound/cd_player.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/errors.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "sound/floor.h"
#include "sound/music_fades.h"

namespace kaleid {
namespace {

// The most tracks an audio CD can hold, and the most that two digits can number.
constexpr int32_t MaxTracks = 99;

// Where a "retry" keeps `cd_play` from taking the track for the one playing.
constexpr int32_t ReplayTrack = 9999;

// Track 7 gives the stem cd\track07., and each extension is tried on it in turn. The nullopt for a
// track without a file is also what ends the count in `cd_open`.
std::optional<std::string> track_path(int32_t track) {
    char stem[32];
    std::snprintf(stem, sizeof stem, "cd\\track%02d.", static_cast<int>(track));
    for (const char* extension : {"ogg", "mp3", "flac", "wav"})
        if (std::optional<std::string> path = resolve_path(std::string(stem) + extension)) return path;
    return std::nullopt;
}

// The CD line volume stands for the gain of the track's voice.
float line_gain(int32_t line) { return static_cast<float>(line) / static_cast<float>(CdLineFull); }

// Leaves `current_track` alone: `start_track` calls this after `cd_play` has already recorded the
// new number.
void stop_device(SoundFloor& state) {
    CdPlayer& cd = state.sound.music.cd;
    if (cd.voice) state.backend->audio().remove_voice(cd.voice);
    cd.voice = 0;
    cd.playing = false;
}

void start_track(SoundFloor& state) {
    CdPlayer& cd = state.sound.music.cd;
    // With the switch off the number stays recorded, so `set_cd_enabled` can start the track
    // later.
    if (!cd.enabled) return;
    // A missing disc is known at once: no drive is slow to spin up here.
    if (!cd.open) cd_open(state);
    if (!cd.open) return;
    stop_device(state);
    if (cd.track_count <= 1) return;
    // With 12 tracks, a request for 40 plays track 12, but `current_track` stays 40, so a second
    // request for 40 is still recognised by `cd_play` as the one playing.
    int32_t track = std::min(cd.current_track, cd.track_count);
    std::optional<std::string> path = track_path(track);
    std::string why = "no such track";
    std::unique_ptr<AudioStream> stream = path ? open_file_stream(*path, &why) : nullptr;
    if (!stream) report_error(state, "CD-DA再生エラー", msg("%s", {std::string_view(why)}));
    AudioMixer& mixer = state.backend->audio();
    cd.voice = mixer.add_stream_voice(std::move(stream));
    mixer.ramp_voice_gain(cd.voice, line_gain(state.sound.music.fades.cd_line));
    // Not looped in the mixer even for a looping track: the voice has to end for `cd_housekeeping`
    // to notice it and play the track again.
    mixer.play_voice(cd.voice, false);
    cd.playing = true;
}

}  // namespace

void cd_open(SoundFloor& state) {
    CdPlayer& cd = state.sound.music.cd;
    cd.open_failed = false;
    if (!cd.enabled) return;
    // A disc already open loses its voice first. The tracks are counted only here, so a file added
    // later is not noticed until the disc is opened again.
    cd_close(state);
    if (!resolve_path("cd")) {
        cd.open_failed = true;
        return;
    }
    int32_t count = 0;
    while (count < MaxTracks && track_path(count + 1)) ++count;
    cd.track_count = count;
    cd.open = true;
}

void cd_close(SoundFloor& state) {
    CdPlayer& cd = state.sound.music.cd;
    // Does nothing once the switch is off, which is why `set_cd_enabled` closes the disc before it
    // clears `enabled`.
    if (!cd.enabled || !cd.open) return;
    stop_device(state);
    cd.open = false;
}

bool cd_is_playing(SoundFloor& state) {
    const CdPlayer& cd = state.sound.music.cd;
    if (!cd.enabled || !cd.open) return false;
    return cd.voice && state.backend->audio().voice_playing(cd.voice);
}

namespace {

// The line fades to nothing, the track stops, and after a second of silence
// the line is given back its volume. No message is handled meanwhile.
void fade_out_and_stop(SoundFloor& state) {
    CdPlayer& cd = state.sound.music.cd;
    // The number is dropped before the fade even starts, so `cd_play` must record its new track
    // after `cd_stop` returns, not before.
    cd.current_track = NoCdTrack;
    if (!cd.enabled) return stop_device(state);
    const int32_t line = cd_volume_get(state);
    walk_fade(state, {0, 100, state.sound.music.fades.cd_out, false}, [&](int32_t down) {
        // Each step is worked out from the line volume at the start, not from the last step: from
        // 40000, step 25 gives 40000 * 75 / 100 = 30000. The largest product, 65535 * 100, fits 32
        // bits.
        cd_volume_set(state, line * (100 - down) / 100);
        return true;
    });
    stop_device(state);
    state.backend->sleep_ms(1000);
    // The fade overwrote the stored line volume itself; without this the next track would start
    // silent. The voice is gone by now, so nothing becomes audible.
    cd_volume_set(state, line);
}

}  // namespace

void cd_stop(SoundFloor& state) {
    CdPlayer& cd = state.sound.music.cd;
    if (cd.current_track == NoCdTrack) return;
    // A track played again after its end goes without a fade.
    if (state.sound.music.fades.cd_out > 0 && !state.app.cd_fade_off && cd.current_track != ReplayTrack &&
        cd.voice)
        return fade_out_and_stop(state);
    stop_device(state);
    cd.current_track = NoCdTrack;
}

int32_t cd_volume_get(SoundFloor& state) { return state.sound.music.fades.cd_line; }

void cd_volume_set(SoundFloor& state, int32_t line) {
    line = std::clamp(line, 0, CdLineFull);
    state.sound.music.fades.cd_line = line;
    CdPlayer& cd = state.sound.music.cd;
    if (cd.voice) state.backend->audio().ramp_voice_gain(cd.voice, line_gain(line));
}

void cd_restore_line(SoundFloor& state) {
    const int32_t restore = state.sound.music.fades.cd_restore;
    // -1 stands for no restore volume; 0 is a real one and silences the line.
    if (restore != -1) cd_volume_set(state, restore);
}

void cd_play(SoundFloor& state, int32_t track, bool loop) {
    CdPlayer& cd = state.sound.music.cd;
    if (track == 0) return cd_stop(state);
    // The number alone is not enough: a track that has ended keeps its number, and asking for it
    // again must start it.
    if (track == cd.current_track && cd_is_playing(state)) return;
    cd_stop(state);
    cd.current_track = track;
    cd.looping = loop;
    start_track(state);
}

void set_cd_enabled(SoundFloor& state, bool on) {
    CdPlayer& cd = state.sound.music.cd;
    if (!on) {
        cd_close(state);
        cd.enabled = false;
        return;
    }
    cd.enabled = true;
    if (cd.current_track > 0) {
        int32_t track = cd.current_track;
        // Because the number no longer matches, `cd_play` starts the track afresh even if it was
        // already playing, and `cd_stop` skips the fade.
        cd.current_track = ReplayTrack;
        cd_play(state, track, cd.looping);
    }
}

// A track that is not looping keeps its number and its finished voice after the end;
// `cd_is_playing` then relies on the mixer to tell.
void cd_housekeeping(SoundFloor& state) {
    CdPlayer& cd = state.sound.music.cd;
    // The voice's end stands for the drive's "play finished" notification.
    if (!cd.looping || cd.current_track == NoCdTrack || !cd.voice) return;
    if (!state.backend->audio().take_voice_ended(cd.voice)) return;
    int32_t track = cd.current_track;
    cd.current_track = ReplayTrack;
    cd_play(state, track, true);
}

}  // namespace kaleid
