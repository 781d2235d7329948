// The sprite slots: free-floating pictures, 0 front-most.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/surface.h"
#include "platform/platform.h"

namespace kaleid {

struct GraphicsFloor;

struct SpriteSlot {
    Surface surface;
    std::string tag;  // empty: the slot is free
    bool visible = false;
    int32_t x = 0, y = 0;
};

struct SpriteTable {
    static constexpr int32_t Count = 1000;
    std::vector<SpriteSlot> slots = std::vector<SpriteSlot>(Count);
    // windowchip: the sprites the text window hides and shows with itself,
    // each listed once.
    std::vector<int32_t> text_window_sprites;
    // The slots that can move on by themselves (pictures of several cells,
    // layer plug-ins), in slot order, as they were when commands_run was
    // `listed_at`; the animation tick visits only these.
    std::vector<int32_t> animating;
    uint64_t listed_at = 0;
    bool listed = false;
};

// The slot of a script's sprite number; a number outside 0–999 is a script error.
SpriteSlot& sprite_slot(GraphicsFloor& state, int32_t number);
bool sprite_defined(const SpriteSlot& slot);
// A tag "*n": the slot is layer plug-in n, drawn over the whole screen.
bool is_layer_plugin(const SpriteSlot& slot);
// The layer plug-in a tag "*n" shows: n for a decimal 0–31, else -1.
int32_t layer_plugin_number(std::string_view tag);
// Marks the slot's area dirty: its picture's box, or the whole screen for a
// layer plug-in ("*n").
void mark_sprite(GraphicsFloor& state, const SpriteSlot& slot);
// The box the slot's picture covers on the screen, inclusive (empty for a
// slot without a picture).
PixelRect sprite_box(const SpriteSlot& slot);

// Code other than a command that gives slots new pictures (a restore) calls
// this, so that the animation tick looks at them again.
void sprites_changed(GraphicsFloor& state);
// Frees every slot; the text window's list stays (it is set at define time).
void reset_sprites(GraphicsFloor& state);
// The sprites of the text window hidden or shown with it, their areas marked.
void show_text_window_sprites(GraphicsFloor& state, bool visible);

}  // namespace kaleid
