// Transition effects: how a recomposed area reaches the window.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kaleid {

struct GraphicsFloor;
struct CommandDecl;

struct EffectEntry {
    int32_t type = -1;  // -1: undefined
    int32_t duration = 0;
    std::string image;  // the mask of types 15 and 18, the library of 99
};

constexpr int32_t EffectCount = 256;

struct EffectState {
    // Only effects 0 (nothing shown) and 1 (instant) exist from the start.
    std::array<EffectEntry, EffectCount> table = [] {
        std::array<EffectEntry, EffectCount> t{};
        t[0].type = 0;
        t[1].type = 1;
        return t;
    }();
    int32_t blank = 30;  // effectblank: pause after every effect but type 1
    int32_t speed = 0;   // 0 normal, 1 half duration, 2 instant
    bool cut = false;    // effectcut: skipping makes effects instant
    EffectEntry window{1, 0, {}};  // windoweffect
};

// Carries ComposeSurface over the rectangle (null: the whole screen) to
// DisplaySurface and the window with a transition of that type.
void run_effect(GraphicsFloor& state, int32_t type, int32_t duration, std::string_view image, const PixelRect* rect);
// The effect parameter of a scene command: reads it, refreshes the dirty area
// and runs the effect.
void show_dirty(GraphicsFloor& state);
// Shows a rectangle that the caller has recomposed, with the text window's
// effect (windoweffect).
void show_with_window_effect(GraphicsFloor& state, const PixelRect& rect);
// Shows a recomposed rectangle at once (effect 1).
void show_instant(GraphicsFloor& state, const PixelRect& rect);

std::span<const CommandDecl> effect_commands();

}  // namespace kaleid
