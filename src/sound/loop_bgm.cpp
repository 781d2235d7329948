#include "sound/loop_bgm.h"

#include <memory>
#include <optional>
#include <vector>

#include "graphics/resource_files.h"
#include "platform/audio_decode.h"
#include "platform/platform.h"
#include "sound/bgm_level.h"
#include "sound/channels.h"
#include "sound/floor.h"
#include "sound/music_fades.h"
#include "sound/sound_files.h"

namespace kaleid {
namespace {

// Each half is held whole, in any format the decoder reads; a file that is
// missing is a load error, one that does not decode leaves its channel empty.
std::shared_ptr<const AudioClip> load_half(SoundFloor& state, std::string_view name) {
    std::optional<std::vector<uint8_t>> bytes = read_resource(state, name);
    if (!bytes) {
        missing_sound_file(state, name);
        return nullptr;
    }
    return decode_audio(*bytes, nullptr);
}

SoundChannel& record(SoundFloor& state, int32_t channel) {
    return state.sound.channels.channels[static_cast<size_t>(channel)];
}

// Both halves fade together, so that an intro ending during the fade hands
// over to a loop as quiet as it was. The SoundLock is taken for each look at
// the pair, never across a wait: the sound thread goes on meanwhile. False
// when the pair was stopped or replaced on the way (by a message handled
// between steps), which then is not stopped again.
bool fade_pair_out(SoundFloor& state) {
    MusicFadeScope scope(state);
    if (scope.nested()) return true;
    LoopHandover& handover = state.sound.music.handover;
    VoiceId intro = 0, loop = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(handover.lock);
        intro = handover.intro;
        loop = handover.loop;
    }
    AudioMixer& mixer = state.backend->audio();
    const FadeWalk walk{bgm_attenuation(state), SilentAttenuation, state.sound.music.fades.bgm_out, true};
    const bool reached = walk_fade(state, walk, [&](int32_t level) {
        std::lock_guard<std::recursive_mutex> hold(handover.lock);
        if (handover.stage == 0 || handover.loop != loop) return false;
        const float gain = gain_from_millibels(attenuation_to_millibels(level));
        mixer.ramp_voice_gain(intro, gain);
        mixer.ramp_voice_gain(loop, gain);
        return true;
    });
    if (reached) return true;
    // Closing the window leaves it at the level reached; shutdown stops it.
    std::lock_guard<std::recursive_mutex> hold(handover.lock);
    return !state.interpreter.closing && handover.stage != 0 && handover.loop == loop;
}

}  // namespace

void loopbgm_stop(SoundFloor& state) {
    LoopBgm& loop_bgm = state.sound.music.loop_bgm;
    if (loop_bgm.intro.empty()) return;
    if (state.sound.music.fades.bgm_out > 0 && !fade_pair_out(state)) return;
    LoopHandover& handover = state.sound.music.handover;
    std::lock_guard<std::recursive_mutex> hold(handover.lock);
    handover.stage = 0;
    handover.handed_over = false;
    handover.intro = handover.loop = 0;
    stop_sound_channel(state, LoopRepeatChannel);
    stop_sound_channel(state, LoopIntroChannel);
    loop_bgm.intro.clear();
    loop_bgm.loop.clear();
    follow_bgm_voices(state);
}

void loopbgm_play(SoundFloor& state, std::string_view intro, std::string_view loop) {
    loopbgm_stop(state);
    LoopHandover& handover = state.sound.music.handover;
    std::lock_guard<std::recursive_mutex> hold(handover.lock);
    if (intro.empty()) return;
    LoopBgm& loop_bgm = state.sound.music.loop_bgm;
    loop_bgm.intro.assign(intro);
    loop_bgm.loop.assign(loop);
    std::shared_ptr<const AudioClip> first = load_half(state, intro);
    std::shared_ptr<const AudioClip> second = load_half(state, loop);
    initialise_sound_channels(state);
    load_sound_channel(state, LoopIntroChannel, std::move(first));
    load_sound_channel(state, LoopRepeatChannel, std::move(second));
    set_channel_attenuation(state, LoopIntroChannel, bgm_attenuation(state));
    set_channel_attenuation(state, LoopRepeatChannel, bgm_attenuation(state));
    SoundChannel& a = record(state, LoopIntroChannel);
    SoundChannel& b = record(state, LoopRepeatChannel);
    a.playing = true;
    a.looping = false;
    handover.intro = a.voice;
    handover.loop = b.voice;
    state.backend->audio().play_voice_then(a.voice, b.voice, true);
    handover.stage = 1;
    follow_bgm_voices(state);
}

bool loop_handover_step(SoundFloor& state) {
    LoopHandover& handover = state.sound.music.handover;
    std::lock_guard<std::recursive_mutex> hold(handover.lock);
    if (handover.stage != 1) return false;
    AudioMixer& mixer = state.backend->audio();
    // An intro that is gone (never loaded, or stopped by the script) counts
    // as ended too; the loop then starts here rather than in the mixer.
    if (!mixer.take_voice_ended(handover.intro)) return true;
    if (!mixer.voice_playing(handover.loop)) mixer.play_voice(handover.loop, true);
    handover.stage = 2;
    handover.handed_over = true;
    return false;
}

void settle_loop_handover(SoundFloor& state) {
    LoopHandover& handover = state.sound.music.handover;
    std::lock_guard<std::recursive_mutex> hold(handover.lock);
    if (!handover.handed_over) return;
    handover.handed_over = false;
    SoundChannel& intro = record(state, LoopIntroChannel);
    if (intro.loaded) state.backend->audio().remove_voice(intro.voice);
    intro.loaded = intro.playing = false;
    intro.voice = 0;
    SoundChannel& loop = record(state, LoopRepeatChannel);
    loop.looping = loop.playing = true;
}

}  // namespace kaleid
