// The timing every music fade shares: a level walked from one end to the
// other over the fade's time, in steps of at most 10 ms that the mixer
// glides across, so that a fade takes about its time however short it is or
// however late its steps come.
#pragma once

#include <cstdint>
#include <functional>

namespace kaleid {

struct SoundFloor;

struct FadeWalk {
    int32_t from = 0, to = 100;  // attenuations
    int32_t time_ms = 0;
    // The music fades keep the window alive with one message a step, and go
    // eight times faster while skipping; the CD fade does neither.
    bool pumps = true;
};

// Calls `apply` with each level, the last being `to` unless the walk was
// abandoned: `apply` returning false (the music it fades is gone) or the
// player closing the window. True when it reached `to`.
bool walk_fade(SoundFloor& state, const FadeWalk& walk, const std::function<bool(int32_t)>& apply);

// Marks a music fade under way for as long as it lives (ducking keeps still
// meanwhile); `nested` tells that another fade was already running, which
// the caller then does not fade again.
class MusicFadeScope {
public:
    explicit MusicFadeScope(SoundFloor& state);
    ~MusicFadeScope();
    MusicFadeScope(const MusicFadeScope&) = delete;
    MusicFadeScope& operator=(const MusicFadeScope&) = delete;
    bool nested() const { return nested_; }

private:
    SoundFloor& state_;
    bool nested_;
};

}  // namespace kaleid
