#include "sound/music_fades.h"

#include <algorithm>

#include "engine/host.h"
#include "platform/platform.h"
#include "sound/bgm_level.h"
#include "sound/floor.h"

namespace kaleid {
namespace {

constexpr int32_t LongestStepMs = 10;
// Each step pumps a message (2 ms) and sleeps at least 1 ms.
constexpr int32_t ShortestStepMs = 3;

int32_t level_at(const FadeWalk& walk, int64_t elapsed) {
    if (elapsed >= walk.time_ms) return walk.to;
    return walk.from + static_cast<int32_t>((walk.to - walk.from) * elapsed / walk.time_ms);
}

}  // namespace

bool walk_fade(SoundFloor& state, const FadeWalk& walk, const std::function<bool(int32_t)>& apply) {
    FadeWalk w = walk;
    if (w.pumps && state.host && state.host->is_skipping(state)) w.time_ms /= 8;
    const int32_t span = std::abs(w.to - w.from);
    if (w.time_ms <= 0 || span == 0) return apply(w.to);
    // The level moves by time, not by a count of steps: a late step catches
    // up with a larger move, and a fade of fewer milliseconds than levels
    // takes several levels a step.
    const int32_t step_ms = std::clamp(w.time_ms / span, ShortestStepMs, LongestStepMs);
    Backend& backend = *state.backend;
    const int64_t start = backend.now_ms();
    for (;;) {
        const int64_t noted = backend.now_ms();
        const int64_t elapsed = noted - start;
        if (!apply(level_at(w, elapsed))) return false;
        if (elapsed >= w.time_ms) return true;
        if (w.pumps && state.host) pump_one(state);
        if (state.interpreter.closing) return false;
        const int64_t left = step_ms - (backend.now_ms() - noted);
        backend.sleep_ms(static_cast<int32_t>(std::max<int64_t>(left, 1)));
        if (state.interpreter.closing) return false;
    }
}

MusicFadeScope::MusicFadeScope(SoundFloor& state) : state_(state), nested_(bgm_fading(state)) {
    if (!nested_) set_bgm_fading(state, true);
}

MusicFadeScope::~MusicFadeScope() {
    if (!nested_) set_bgm_fading(state_, false);
}

}  // namespace kaleid
