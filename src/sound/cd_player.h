// CD audio without a drive: the game directory's cd/ folder is the disc,
// cd/trackNN.ogg, .mp3, .flac or .wav (the first found) its track NN, and the
// tracks count from 01 up to the first one missing. No folder is no disc.
#pragma once

#include <cstdint>

namespace kaleid {

struct SoundFloor;

// Track 0 stops. The track already playing goes on; above the last track is
// the last one; a disc of one track (a data disc) plays nothing.
void cd_play(SoundFloor& state, int32_t track, bool loop);
// With a CD fade-out time (cdfadeout, unless config.txt says "cdfadeoff"),
// fades the line out first and waits a second of silence.
void cd_stop(SoundFloor& state);
void cd_open(SoundFloor& state);
void cd_close(SoundFloor& state);
bool cd_is_playing(SoundFloor& state);
// The menu's CD-DA switch: off closes the disc; on again replays the current
// track.
void set_cd_enabled(SoundFloor& state, bool on);
// The CD line volume, in mixer units 0 … CdLineFull: there is no line of a
// drive here, so it is the gain of the track's voice. Values outside are
// taken as the nearest end.
constexpr int32_t CdLineFull = 65535;
int32_t cd_volume_get(SoundFloor& state);
void cd_volume_set(SoundFloor& state, int32_t line);
// At exit: the line takes the restore volume, when one is set.
void cd_restore_line(SoundFloor& state);
// Every tick of the window timer: a looping track that ended plays again.
void cd_housekeeping(SoundFloor& state);

}  // namespace kaleid
