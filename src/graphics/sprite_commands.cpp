// The sprite commands: loading, moving, showing and freeing the slots, their
// alpha, the text window's sprites, the sprite font and the waits on a
// sprite's animation.
#include <algorithm>
#include <string>

#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/host.h"
#include "engine/readers.h"
#include "graphics/floor.h"
#include "graphics/gradation.h"
#include "graphics/graphics_commands.h"
#include "graphics/images.h"
#include "graphics/scene.h"
#include "graphics/screen.h"
#include "graphics/sprite_script.h"
#include "graphics/sprites.h"

namespace kaleid {
namespace {

// Sums are formed in 64 bits and pinned here, so a coordinate near the 32-bit limit sticks there
// instead of wrapping round.
int32_t bounded(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
int32_t clamp_alpha(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 255)); }

// The commands that change the picture first take the text window away.
void erase_window(GraphicsFloor& state) { before_scene_change(state, false); }

// A hidden or undefined slot shows nothing, so changing it leaves no area to redraw.
void mark_if_visible(GraphicsFloor& state, const SpriteSlot& slot) {
    if (sprite_defined(slot) && slot.visible) mark_sprite(state, slot);
}

// Script order is number, tag, x, y and an optional alpha. A tag starting with '*' has no x and y
// in the script, and the slot then keeps the position it had.
void load_sprite(GraphicsFloor& state, bool visible) {
    SpriteSlot& slot = sprite_slot(state, read_number(state));
    erase_window(state);
    // The old area has to be marked while the slot still has its old tag, place and size; the
    // lines below replace them.
    mark_if_visible(state, slot);
    expect_comma(state);
    std::string tag = read_string(state);
    if (tag.empty() || tag[0] != '*') {
        expect_comma(state);
        int32_t x = read_number(state);
        expect_comma(state);
        int32_t y = read_number(state);
        slot.x = x;
        slot.y = y;
    }
    // A layer that cannot exist would be drawn by no one.
    if (!tag.empty() && tag[0] == '*' && layer_plugin_number(tag) < 0)
        report_error(state, "エラー", msg("レイヤ番号が不正です"));
    // An empty tag leaves the slot undefined, because sprite_defined goes by the tag alone.
    slot.tag = tag.substr(0, MaxTagLength);
    load_image(state, slot.surface, slot.tag);
    slot.visible = visible;
    // This second mark covers the new picture's area, so it must follow the load that sets its
    // size.
    if (visible) mark_sprite(state, slot);
    // Kept within 0–255 as amsp keeps it, so that no blit sees more.
    if (take_byte(state, ',')) slot.surface.alpha = clamp_alpha(read_number(state));
}

void cmd_lsp(GraphicsFloor& state) { load_sprite(state, true); }
void cmd_lsph(GraphicsFloor& state) { load_sprite(state, false); }

// Marking comes first because it needs both the tag and the surface's size. The position and the
// visible flag stay as they were.
void free_sprite(GraphicsFloor& state, SpriteSlot& slot) {
    mark_if_visible(state, slot);
    slot.tag.clear();
    surface_reset(slot.surface);
}

void cmd_csp(GraphicsFloor& state) {
    int32_t number = read_number(state);
    // Called just for its range check, so that a bad number is reported before the text window is
    // taken away. -1 stands for all sprites and skips the check.
    if (number != -1) sprite_slot(state, number);
    erase_window(state);
    if (number != -1) {
        SpriteSlot& slot = sprite_slot(state, number);
        if (sprite_defined(slot)) free_sprite(state, slot);
        return;
    }
    for (SpriteSlot& slot : state.screen.sprites.slots) {
        if (!sprite_defined(slot)) continue;
        free_sprite(state, slot);
        // Freeing all sprites also moves each freed slot to (-1000, -1000), while freeing one by
        // number keeps its position.
        slot.x = slot.y = -1000;
    }
}

void cmd_vsp(GraphicsFloor& state) {
    SpriteSlot& slot = sprite_slot(state, read_number(state));
    expect_comma(state);
    const bool visible = read_number(state) != 0;
    erase_window(state);
    // The text window is gone by now even when the sprite needs no change.
    if (!sprite_defined(slot) || slot.visible == visible) return;
    slot.visible = visible;
    // mark_sprite does not look at the visible flag, so one call serves both appearing and
    // vanishing.
    mark_sprite(state, slot);
}

// msp and amsp: the slot must hold a picture.
SpriteSlot& defined_sprite(GraphicsFloor& state, int32_t number) {
    SpriteSlot& slot = sprite_slot(state, number);
    if (!sprite_defined(slot))
        report_error(state, "エラー", msg("定義されていないスプライト%dを使おうとしました。", {int64_t{number}}));
    return slot;
}

// All three numbers are read before anything changes. msp adds x and y to the position, amsp
// replaces it.
void move_sprite(GraphicsFloor& state, bool relative) {
    const int32_t number = read_number(state);
    expect_comma(state);
    const int32_t x = read_number(state);
    expect_comma(state);
    const int32_t y = read_number(state);
    erase_window(state);
    SpriteSlot& slot = defined_sprite(state, number);
    // Marked once at the old place and once at the new one, so that the picture is wiped where it
    // was and drawn where it goes. The alpha set further down needs no mark of its own: a visible
    // slot is already marked, a hidden one shows nothing.
    mark_if_visible(state, slot);
    slot.x = relative ? bounded(int64_t{slot.x} + x) : x;
    slot.y = relative ? bounded(int64_t{slot.y} + y) : y;
    mark_if_visible(state, slot);
    if (!take_byte(state, ',')) return;
    const int64_t alpha = read_number(state);
    Surface& s = slot.surface;
    if (!relative) {
        s.alpha = clamp_alpha(alpha);
        return;
    }
    // No global alpha is full opacity; the sum is taken wide, then kept in 0–255.
    s.alpha = clamp_alpha((s.alpha == -1 ? 255 : int64_t{s.alpha}) + alpha);
}

void cmd_msp(GraphicsFloor& state) { move_sprite(state, true); }
void cmd_amsp(GraphicsFloor& state) { move_sprite(state, false); }

void cmd_allsphide(GraphicsFloor& state) {
    // The slots' own visible flags are left alone, so allspresume brings back just those that were
    // showing. A change to any slot's flag in between still counts.
    state.scene.all_sprites_hidden = true;
    mark_whole_screen(state);
}

void cmd_allspresume(GraphicsFloor& state) {
    state.scene.all_sprites_hidden = false;
    mark_whole_screen(state);
}

void cmd_spreload(GraphicsFloor& state) {
    const int32_t number = read_number(state);
    // -1 means the text window's image, reached through a hook that may be unset; then nothing
    // happens.
    if (number == -1) {
        if (state.window_link.reload_image) state.window_link.reload_image(state);
        return;
    }
    SpriteSlot& slot = sprite_slot(state, number);
    if (!sprite_defined(slot)) return;
    // A picture drawn over, or a file changed on disk, is read again.
    slot.surface.name.clear();
    load_image(state, slot.surface, slot.tag);
}

uint8_t read_byte_value(GraphicsFloor& state) {
    return static_cast<uint8_t>(std::clamp(read_number(state), 0, 255));
}

void cmd_sp_rgb_gradation(GraphicsFloor& state) {
    const int32_t number = read_number(state);
    Gradation g;
    // Nine colour bytes in script order, three for each part, then the alpha. They are all read
    // before the target is looked at, so the script position ends past the command even when
    // nothing is painted.
    for (uint8_t* part : {g.top, g.bottom, g.key})
        for (int c = 0; c < 3; ++c) {
            expect_comma(state);
            part[c] = read_byte_value(state);
        }
    expect_comma(state);
    g.alpha = read_byte_value(state);
    if (number == -1) {
        Surface* image = state.window_link.image ? state.window_link.image(state) : nullptr;
        // Without an image, a successful painting or an area hook there is nothing to mark.
        if (!image || !paint_gradation(*image, g) || !state.window_link.area) return;
        const PixelRect r = state.window_link.area(state);
        mark_dirty(state, r.left, r.top, r.right, r.bottom);
        return;
    }
    SpriteSlot& slot = sprite_slot(state, number);
    if (!sprite_defined(slot)) return;
    if (paint_gradation(slot.surface, g)) mark_sprite(state, slot);
}

void cmd_spstr(GraphicsFloor& state) { apply_sprite_script(state, read_string(state)); }

void cmd_windowchip(GraphicsFloor& state) {
    const int32_t number = read_number(state);
    // Called for its range check: show_text_window_sprites later indexes the slots with these
    // numbers unchecked.
    sprite_slot(state, number);
    std::vector<int32_t>& list = state.screen.sprites.text_window_sprites;
    // A number given twice is kept once.
    if (std::find(list.begin(), list.end(), number) == list.end()) list.push_back(number);
}

void cmd_spfont(GraphicsFloor& state) {
    SpriteFont& f = state.images.sprite_font;
    f.face = read_string(state);
    int32_t values[6];
    for (int32_t& v : values) {
        expect_comma(state);
        v = read_number(state);
    }
    f.width = values[0];
    f.height = values[1];
    // The third and fourth numbers are added to the cell size: width 24 with 2 gives a pitch of
    // 26.
    f.pitch_x = bounded(int64_t{values[0]} + values[2]);
    f.pitch_y = bounded(int64_t{values[1]} + values[3]);
    f.bold = values[4] != 0;
    f.shadow = values[5] != 0;
}

// spwait's steps: each one the wait's 2 ms with one message and the tick.
void wait_for(GraphicsFloor& state, int64_t ms) {
    // The end is fixed up front, so slow steps do not add up; zero or a negative time returns
    // without a step.
    const int64_t until = state.backend->now_ms() + ms;
    while (state.backend->now_ms() < until) pump_one(state);
}

// A pass that the tick can never end: a still picture, one cell that
// repeats, per-cell delays, or a sprite the tick passes over.
bool pass_can_end(const SpriteSlot& slot) {
    const Surface& s = slot.surface;
    if (!sprite_defined(slot) || !slot.visible || is_layer_plugin(slot)) return false;
    if (s.cell_delay == -1) return false;
    switch (s.anim_mode) {
        case AnimMode::Once: return true;
        case AnimMode::Loop:
        // With a single cell the cell number could never leave 0, and spwait would wait for ever.
        case AnimMode::BackAndForth: return s.cells >= 2;
        default: return false;
    }
}

// Waits until the sprite's animation has run one pass. pass_can_end is asked again at each step,
// because pump_one may run code that hides, frees or reloads the sprite, and the wait must then
// give up.
void cmd_spwait(GraphicsFloor& state) {
    SpriteSlot& slot = sprite_slot(state, read_number(state));
    Surface& s = slot.surface;
    if (!pass_can_end(slot)) return;
    // A repeating animation must leave cell 0 first: for BackAndForth cell 0 is also the end, and
    // the wait would otherwise be over at once.
    if (s.anim_mode != AnimMode::Once)
        while (s.cell == 0 && pass_can_end(slot)) pump_one(state);
    while (pass_can_end(slot)) {
        // A one-time animation rests on its last cell, so its delay is simply waited out.
        if (s.anim_mode == AnimMode::Once && s.cell == s.cells - 1) {
            wait_for(state, s.cell_delay);
            return;
        }
        // With four cells, Loop ends at cell 3 and BackAndForth back at cell 0.
        const int32_t end_cell = s.anim_mode == AnimMode::Loop ? s.cells - 1 : 0;
        if (s.anim_mode != AnimMode::Once && s.cell == end_cell) {
            // The last cell stays for its delay, then the next tick moves on at once.
            const int32_t delay = s.cell_delay;
            // The huge delay keeps the tick from leaving the end cell while wait_for runs ticks;
            // the real one is put back right after.
            s.cell_delay = 99999;
            wait_for(state, delay);
            s.cell_delay = delay;
            s.anim_start = 0;
            return;
        }
        pump_one(state);
    }
}

}  // namespace

std::span<const CommandDecl> sprite_commands() {
    // Static, because the returned span points into this table and outlives the call.
    static constexpr CommandDecl commands[] = {
        {"allsphide", CommandPhase::Game, on<cmd_allsphide>},
        {"allspresume", CommandPhase::Game, on<cmd_allspresume>},
        {"amsp", CommandPhase::Game, on<cmd_amsp>},
        {"csp", CommandPhase::Game, on<cmd_csp>},
        {"lsp", CommandPhase::Game, on<cmd_lsp>},
        {"lsph", CommandPhase::Game, on<cmd_lsph>},
        {"msp", CommandPhase::Game, on<cmd_msp>},
        {"sp_rgb_gradation", CommandPhase::Game, on<cmd_sp_rgb_gradation>},
        {"spfont", CommandPhase::Define, on<cmd_spfont>},
        {"spreload", CommandPhase::Game, on<cmd_spreload>},
        {"spstr", CommandPhase::Game, on<cmd_spstr>},
        {"spwait", CommandPhase::Game, on<cmd_spwait>},
        {"vsp", CommandPhase::Game, on<cmd_vsp>},
        {"windowchip", CommandPhase::Define, on<cmd_windowchip>},
    };
    return commands;
}

}  // namespace kaleid
