/*
 * Composes the screen from back to front into screen.compose: background, sprites numbered above
 * the split, standing pictures, then sprites from the split down to slot 0. Screen filters, gauges
 * and the text window join at places that depend on whether the window lies behind the front
 * sprites. refresh drives this and first looks for opaque pictures that make the layers behind
 * them needless. Rectangles here have inclusive right and bottom edges. The remaining functions
 * mark, set up and clear the scene state that refresh reads.
 */
#include "graphics/scene.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/blit.h"
#include "graphics/floor.h"
#include "graphics/gauges.h"
#include "graphics/screen_filters.h"

namespace kaleid {
namespace {

void compose_screen_filters(GraphicsFloor& state, const ClipRect& area) {
    apply_screen_filters(state.filters, state.screen.compose, area);
}
void compose_bars_and_numbers(GraphicsFloor& state, const ClipRect& area) { compose_gauges(state, area); }
void draw_layer_plugin(GraphicsFloor& state, const SpriteSlot& slot, const ClipRect& area) {
    const LayerOverlay& layers = state.overlays.layers;
    // A negative layer number, or no draw hook, leaves the slot undrawn.
    const int32_t layer = layer_plugin_number(slot.tag);
    if (layers.draw && layer >= 0) layers.draw(state, layer, area);
}

// Tells only whether the shape and mode cover the screen; the callers test alpha themselves. One
// cell's width counts, not the whole strip of an animated picture.
bool covers_screen(const GraphicsFloor& state, const Surface& s, int32_t x, int32_t y) {
    return s.mode == TransparencyMode::Copy && surface_has_image(s) && x <= 0 && y <= 0 &&
           x + cell_width(s) >= state.script.screen_width && y + s.height >= state.script.screen_height;
}

}  // namespace

// Layers that this refresh does not draw do not count, or the old picture
// would show through.
bool background_hidden(const GraphicsFloor& state) {
    const SceneState& scene = state.scene;
    if (!scene.all_sprites_hidden) {
        for (const SpriteSlot& slot : state.screen.sprites.slots)
            if (!slot.tag.empty() && slot.tag[0] != '*' && slot.visible && slot.surface.alpha == 255 &&
                covers_screen(state, slot.surface, slot.x, slot.y))
                return true;
    }
    // Hiding all sprites takes the standing pictures along unless keep_standing_when_hidden is
    // set, so they can hide the background only when they are really drawn.
    if (scene.all_sprites_hidden && !scene.keep_standing_when_hidden) return false;
    for (const StandingPicture& p : scene.stand) {
        // A picture made translucent by tal lets the background through.
        bool opaque = p.surface.alpha == -1 || p.surface.alpha >= 255;
        if (!p.name.empty() && opaque && covers_screen(state, p.surface, p.x, p.y)) return true;
    }
    return false;
}

namespace {

void compose_background(GraphicsFloor& state, const ClipRect& area) {
    ScreenState& screen = state.screen;
    const SceneState& scene = state.scene;
    // An offset of -1 means that no offset rectangle is set, and the background is drawn from the
    // screen's corner.
    if (scene.bg_offset_x == -1) {
        blit_surface(state, screen.background, screen.compose, &area, 0, 0);
        return;
    }
    // The area is cleared first because the background will not reach the pixels outside its
    // rectangle, which would otherwise keep the previous frame. The + 1 turns the inclusive edges
    // into end positions. An offset of 100 with a width of 640 ends at column 739; the sum is made
    // in 64 bits so that it cannot overflow before it is clipped.
    surface_fill_rect(screen.compose, area.left, area.top, area.right + 1, area.bottom + 1, 0);
    // Only the offset rectangle shows the background.
    ClipRect inside{std::max(area.left, scene.bg_offset_x), std::max(area.top, scene.bg_offset_y),
                    static_cast<int32_t>(std::min<int64_t>(area.right, int64_t{scene.bg_offset_x} + scene.bg_width - 1)),
                    static_cast<int32_t>(std::min<int64_t>(area.bottom, int64_t{scene.bg_offset_y} + scene.bg_height - 1))};
    if (rect_empty(inside)) return;
    blit_surface(state, screen.background, screen.compose, &inside, scene.bg_offset_x, scene.bg_offset_y);
}

// The background drawn as a plain copy of the screen's pixels, which a
// picture can blend straight from (blit_surface_over).
bool background_is_plain_copy(const GraphicsFloor& state) {
    const Surface& bg = state.screen.background;
    return state.scene.bg_offset_x == -1 && bg.mode == TransparencyMode::Copy && bg.alpha == -1 &&
           bg.bit_count == 24 && bg.cells == 1;
}

// Counts down from the back slot to the front one, both included; a range with from below to is
// empty and gives false. Layer slots marked '*' count as well, as they draw too.
bool any_sprite_drawn(const GraphicsFloor& state, int32_t from, int32_t to) {
    for (int32_t n = from; n >= to; --n) {
        const SpriteSlot& slot = state.screen.sprites.slots[static_cast<size_t>(n)];
        if (!slot.tag.empty() && slot.visible) return true;
    }
    return false;
}

// The background copied and the standing pictures drawn over it, with
// nothing between them: where a picture lies over pixels nothing was drawn
// on yet, it blends straight from the background (blit_surface_over), and
// the background is copied only where no picture lies.
void compose_standing_over_background(GraphicsFloor& state, const ClipRect& area) {
    ScreenState& screen = state.screen;
    // uncovered holds the parts of the area that nothing has been drawn on yet. still collects
    // what remains of it after the current picture, and composed is scratch space for cutting
    // drawn_over.
    std::vector<ClipRect> uncovered{area}, still, composed;
    for (int32_t slot : standing_draw_order(state.scene.stand_order)) {
        if (slot < 0) continue;
        StandingPicture& p = state.scene.stand[static_cast<size_t>(slot)];
        if (p.name.empty()) continue;
        const ClipRect at{p.x, p.y,
                          static_cast<int32_t>(std::min<int64_t>(int64_t{p.x} + cell_width(p.surface) - 1, INT32_MAX)),
                          static_cast<int32_t>(std::min<int64_t>(int64_t{p.y} + p.surface.height - 1, INT32_MAX))};
        const ClipRect r = intersect_rects(at, area);
        if (rect_empty(r)) continue;
        // What of r lies over the bare background, and what over earlier pictures.
        std::vector<ClipRect> drawn_over{r};
        still.clear();
        // Suppose the area spans columns 0 to 639 and a first picture took 0 to 299. A second one
        // at 200 to 499 blends from the background at 300 to 499, keeps 200 to 299 in drawn_over,
        // and leaves 500 to 639 uncovered. The two kinds of piece never overlap, so a translucent
        // picture is blended once at each pixel.
        for (const ClipRect& u : uncovered) {
            const ClipRect bare = intersect_rects(u, r);
            subtract_rect(u, r, still);
            if (rect_empty(bare)) continue;
            blit_surface_over(state, p.surface, screen.background, screen.compose, &bare, p.x, p.y);
            composed.clear();
            for (const ClipRect& d : drawn_over) subtract_rect(d, bare, composed);
            drawn_over.swap(composed);
        }
        uncovered.swap(still);
        // These pixels already hold earlier pictures, so the blend must read the composed screen
        // and not the background.
        for (const ClipRect& d : drawn_over) blit_surface(state, p.surface, screen.compose, &d, p.x, p.y);
    }
    for (const ClipRect& u : uncovered) blit_surface(state, screen.background, screen.compose, &u, 0, 0);
}

// Sprites outside the area are passed over before any blit is set up.
void compose_sprites(GraphicsFloor& state, int32_t from, int32_t to, const ClipRect& area) {
    // Higher slots lie further back, so counting down leaves slot 0 on top.
    for (int32_t n = from; n >= to; --n) {
        SpriteSlot& slot = state.screen.sprites.slots[static_cast<size_t>(n)];
        if (slot.tag.empty() || !slot.visible) continue;
        // A layer is handed the whole area before the box test, as its extent is not taken from
        // the slot's picture.
        if (slot.tag[0] == '*') {
            draw_layer_plugin(state, slot, area);
            continue;
        }
        if (rect_empty(intersect_rects(sprite_box(slot), area))) continue;
        blit_sprite_picture(state, slot.surface, state.screen.compose, &area, slot.x, slot.y);
    }
}

// The front-most sprite that hides the whole area under an opaque picture,
// or -1: nothing behind it need be drawn.
int32_t covering_sprite(const GraphicsFloor& state, const ClipRect& area) {
    if (state.scene.all_sprites_hidden) return -1;
    // The search starts at slot 0, the front, so the first match lets the most layers be skipped.
    // Layer slots are passed over because nothing here tells whether they are opaque.
    for (int32_t n = 0; n < SpriteTable::Count; ++n) {
        const SpriteSlot& slot = state.screen.sprites.slots[static_cast<size_t>(n)];
        if (slot.tag.empty() || !slot.visible || slot.tag[0] == '*') continue;
        const Surface& s = slot.surface;
        if (s.mode != TransparencyMode::Copy || (s.alpha != -1 && s.alpha < 255) || !surface_has_image(s) ||
            (s.bit_count != 24 && s.bit_count != 8))
            continue;
        const ClipRect box = sprite_box(slot);
        if (box.left <= area.left && box.top <= area.top && box.right >= area.right && box.bottom >= area.bottom)
            return n;
    }
    return -1;
}

}  // namespace

std::array<int32_t, 3> standing_draw_order(const std::string& order) {
    // Without an order the right picture is drawn last and ends on top. With "lc" the result is
    // -1, centre, left: centre is drawn first and left over it, while the right picture is not
    // drawn. Callers must skip the -1 entries.
    if (order.empty()) return {StandLeft, StandCentre, StandRight};
    std::array<int32_t, 3> slots{-1, -1, -1};
    for (size_t i = 0; i < 3 && i < order.size(); ++i) {
        // Setting this bit lower-cases an ASCII letter, so "LCR" and "lcr" give the same order.
        char c = static_cast<char>(order[i] | 0x20);
        int32_t slot = c == 'l' ? StandLeft : c == 'c' ? StandCentre : c == 'r' ? StandRight : -1;
        // Read from the third character back, so the first one ends on top.
        slots[2 - i] = slot;
    }
    return slots;
}

namespace {

void compose_overlay(GraphicsFloor& state, const SceneOverlay& overlay, const PixelRect& area) {
    if (overlay.compose) overlay.compose(state, area);
}

}  // namespace

// A null rect means the whole screen. A given one grows by a pixel at the right and bottom before
// it is clipped: on a screen 640 wide, a right edge of 99 becomes 100 and 639 stays 639.
void refresh(GraphicsFloor& state, const PixelRect* rect) {
    const int32_t w = state.script.screen_width, h = state.script.screen_height;
    PixelRect r = rect ? *rect : PixelRect{0, 0, w - 1, h - 1};
    ClipRect area{std::max(r.left, 0), std::max(r.top, 0),
                  static_cast<int32_t>(std::min<int64_t>(int64_t{r.right} + 1, w - 1)),
                  static_cast<int32_t>(std::min<int64_t>(int64_t{r.bottom} + 1, h - 1))};
    if (rect_empty(area)) return;
    SceneState& scene = state.scene;
    const SceneOverlay& window = state.overlays.text_window;
    const bool window_back = window.behind_sprites && window.behind_sprites(state);
    // Slots 0 to split are drawn in front of the standing pictures and higher ones behind them. A
    // negative split puts every sprite behind.
    const int32_t split = std::min(scene.sprite_split, SpriteTable::Count - 1);

    const int32_t cover = covering_sprite(state, area);
    // A window behind the sprites would be hidden by this one too, so neither it nor the filters
    // that go beneath it are drawn.
    if (cover >= 0 && cover <= split) {
        // A front sprite hides everything behind it.
        compose_sprites(state, cover, 0, area);
        if (!window_back) compose_screen_filters(state, area);
        compose_bars_and_numbers(state, area);
        if (!window_back) compose_overlay(state, window, area);
        return;
    }
    // A covering sprite behind the standing pictures still saves the background and the sprites
    // further back, so drawing starts at that sprite.
    const int32_t back_from = cover > split ? cover : SpriteTable::Count - 1;
    const bool standing = !scene.all_sprites_hidden || scene.keep_standing_when_hidden;
    const bool background = cover < 0 && !background_hidden(state);
    const bool sprites_behind = !scene.all_sprites_hidden && any_sprite_drawn(state, back_from, split + 1);
    // The direct blend needs the standing pictures to lie right on the background. A sprite
    // between them has to be in the composed screen before they are drawn, which takes the layer
    // by layer path.
    if (standing && background && !sprites_behind && background_is_plain_copy(state)) {
        compose_standing_over_background(state, area);
    } else {
        if (background) compose_background(state, area);
        if (sprites_behind) compose_sprites(state, back_from, split + 1, area);
        if (standing)
            for (int32_t slot : standing_draw_order(scene.stand_order)) {
                if (slot < 0) continue;
                StandingPicture& p = scene.stand[static_cast<size_t>(slot)];
                if (!p.name.empty()) blit_surface(state, p.surface, state.screen.compose, &area, p.x, p.y);
            }
    }
    // The filters run once in a refresh, before the text window in either position, so they do not
    // change its pixels. With the window behind, the front sprites are drawn after the filters and
    // stay unfiltered as well.
    if (window_back) {
        compose_screen_filters(state, area);
        compose_overlay(state, window, area);
    }
    if (!scene.all_sprites_hidden && split >= 0) compose_sprites(state, split, 0, area);
    if (!window_back) compose_screen_filters(state, area);
    compose_bars_and_numbers(state, area);
    if (!window_back) compose_overlay(state, window, area);
}

void before_scene_change(GraphicsFloor& state, bool for_pictures) {
    const SceneOverlay& window = state.overlays.text_window;
    if (window.before_scene_change) window.before_scene_change(state, for_pictures);
}

// The rectangle comes from the picture's present place and size. Once a slot has been moved or
// cleared, this no longer marks where the old picture stood.
void mark_standing(GraphicsFloor& state, int32_t slot) {
    const StandingPicture& p = state.scene.stand[static_cast<size_t>(slot)];
    if (p.name.empty()) return;
    mark_dirty(state, p.x, p.y, p.x + cell_width(p.surface) + 1, p.y + p.surface.height + 1);
}

void scene_startup_defaults(GraphicsFloor& state, int32_t w, int32_t h) {
    state.scene = SceneState{};
    // The quarter is rounded down before it is tripled: a width of 640 gives 160, 320 and 480, and
    // 642 gives 160, 321 and 480.
    state.scene.stand_centre_x = {w / 4, w / 2, 3 * (w / 4)};
    state.scene.stand_base_y = h;
}

// Unlike scene_startup_defaults, this clears fields one by one, so the standing positions, the
// sprite split and the background offset keep their values.
void reset_scene(GraphicsFloor& state) {
    SceneState& scene = state.scene;
    scene.bg_name.clear();
    for (StandingPicture& p : scene.stand) {
        surface_reset(p.surface);
        p.name.clear();
        p.x = p.y = 0;
    }
    scene.stand_order.clear();
    scene.all_sprites_hidden = false;
    reset_sprites(state);
    reset_gauges(state.gauges);
    state.filters = ScreenFilters{};
    surface_reset(state.screenshot);
    // Cleared last, so that nothing the resets above may have marked stays pending. Nothing is
    // composed here; the screen changes at a later refresh.
    state.screen.dirty = DirtyRect{};
}

}  // namespace kaleid
