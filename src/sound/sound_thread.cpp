#include "sound/sound_thread.h"

#include "platform/platform.h"
#include "sound/bgm_level.h"
#include "sound/floor.h"
#include "sound/loop_bgm.h"

namespace kaleid {

bool sound_thread_pass(SoundFloor& state) {
    bool watching = false;
    watching |= loop_handover_step(state);
    watching |= ducking_step(state);
    return watching;
}

void ensure_sound_thread(SoundFloor& state) {
    if (state.sound.music.sound_thread) return;
    state.sound.music.sound_thread = true;
    // The mixer comes into being here, on the interpreter's thread, before
    // the sound thread can ask for it.
    state.backend->audio();
    state.backend->start_sound_passes([&state] { return sound_thread_pass(state); });
}

void end_sound_thread(SoundFloor& state) {
    if (!state.sound.music.sound_thread) return;
    state.backend->stop_sound_passes();
    state.sound.music.sound_thread = false;
}

}  // namespace kaleid
