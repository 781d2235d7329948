/*
 * Ties the separate music players together for the timer, for saving and for loading.
 * `saved_music` copies names and loop flags but no playing positions, so `resume_saved_music`
 * starts each piece from its beginning. The two must stay in step: a field added to one needs its
 * counterpart in the other.
 */
#include "sound/music.h"

#include "sound/cd_player.h"
#include "sound/floor.h"
#include "sound/loop_bgm.h"
#include "sound/midi_player.h"
#include "sound/music_player.h"

namespace kaleid {

void music_housekeeping_all(SoundFloor& state) {
    cd_housekeeping(state);
    midi_housekeeping(state);
    music_housekeeping(state);
    // Channels 50 and 51 thus catch up with the sound thread even when no command touches them.
    settle_loop_handover(state);
}

SavedMusic saved_music(const SoundFloor& state) {
    const MusicState& m = state.sound.music;
    SavedMusic saved;
    saved.midi = m.midi.name;
    saved.midi_looping = m.midi.looping;
    saved.cd_track = m.cd.current_track;
    saved.cd_looping = m.cd.looping;
    // Otherwise the name stays empty, which `resume_saved_music` takes as nothing to restart.
    if (m.resume && !m.music.carries_voice) {
        saved.music = m.music.name;
        saved.music_looping = m.music.looping;
    }
    saved.loop_intro = m.loop_bgm.intro;
    saved.loop_repeat = m.loop_bgm.loop;
    return saved;
}

void resume_saved_music(SoundFloor& state, const SavedMusic& saved) {
    if (saved.cd_track != NoCdTrack) cd_play(state, saved.cd_track, saved.cd_looping);
    if (!saved.midi.empty()) midi_play(state, saved.midi, saved.midi_looping);
    if (!saved.music.empty()) {
        music_play(state, saved.music, saved.music_looping);
        // The piece was saved because this flag was set; if it were off after the load, the next
        // save would leave the piece out.
        state.sound.music.resume = true;
    }
    if (!saved.loop_intro.empty()) loopbgm_play(state, saved.loop_intro, saved.loop_repeat);
}

}  // namespace kaleid
