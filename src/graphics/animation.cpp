#include "graphics/animation.h"

#include "graphics/effects.h"
#include "graphics/floor.h"
#include "graphics/scene.h"
#include "graphics/screen.h"
#include "platform/messages.h"

namespace kaleid {
namespace {

// Input waiting to be handled: the tick gives way to it.
bool input_waiting(GraphicsFloor& state) {
    return has_message_other_than(state.backend->queue(), MessageKind::Timer);
}

// A layer plug-in's timer; true when its picture changed.
bool tick_layer_plugin(GraphicsFloor& state, const SpriteSlot& slot) {
    const LayerOverlay& layers = state.overlays.layers;
    const int32_t layer = layer_plugin_number(slot.tag);
    return layers.tick && layer >= 0 && layers.tick(state, layer);
}

int32_t delay_of_cell(const Surface& s) {
    if (s.cell_delay != -1) return s.cell_delay;
    // A cell outside the delays (a script's `cell`, or fewer delays than
    // cells) waits the last one given.
    if (s.cell_delays.empty()) return StillCellDelay;
    if (s.cell >= 0 && static_cast<size_t>(s.cell) < s.cell_delays.size())
        return s.cell_delays[static_cast<size_t>(s.cell)];
    return s.cell_delays.back();
}

// Moves a picture to its next cell when it is due; true when the screen changed.
bool advance_cell(Surface& s, int64_t now) {
    if (s.cells < 2) return false;
    if (now - s.anim_start <= delay_of_cell(s)) return false;
    s.cell += s.anim_direction;
    if (s.cell >= s.cells || s.cell < 0) {
        switch (s.anim_mode) {
            case AnimMode::Loop: s.cell = 0; break;
            case AnimMode::Once: s.cell = s.cells - 1; return false;
            case AnimMode::BackAndForth:
                s.anim_direction = -s.anim_direction;
                s.cell += 2 * s.anim_direction;
                break;
            default: break;  // stays past the end: the blit shows the last cell
        }
    }
    s.anim_start = now;
    return true;
}

bool can_animate(const SpriteSlot& slot) {
    return !slot.tag.empty() && (slot.tag[0] == '*' || slot.surface.cells >= 2);
}

// Only commands give slots new pictures, so the list taken after the last
// one holds for every tick of the wait that follows. A slot left out could
// not have moved: advance_cell does nothing to a picture of one cell.
const std::vector<int32_t>& animating_sprites(GraphicsFloor& state) {
    SpriteTable& table = state.screen.sprites;
    const uint64_t now = state.interpreter.commands_run;
    if (table.listed && table.listed_at == now) return table.animating;
    table.animating.clear();
    for (int32_t n = 0; n < SpriteTable::Count; ++n)
        if (can_animate(table.slots[static_cast<size_t>(n)])) table.animating.push_back(n);
    table.listed_at = now;
    table.listed = true;
    return table.animating;
}

}  // namespace

void animate_layers(GraphicsFloor& state) {
    const int64_t now = state.backend->now_ms();
    bool marked = false;
    // Waiting input stops the tick before anything moves, as it did when
    // every defined slot was looked at: the queue does not change meanwhile.
    for (int32_t n : animating_sprites(state)) {
        SpriteSlot& slot = state.screen.sprites.slots[static_cast<size_t>(n)];
        if (slot.tag.empty() || !slot.visible) continue;
        if (input_waiting(state)) return;
        if (slot.tag[0] == '*') {
            marked = tick_layer_plugin(state, slot) || marked;
        } else if (advance_cell(slot.surface, now)) {
            mark_sprite(state, slot);
            marked = true;
        }
    }
    for (int32_t n = 0; n < 3; ++n) {
        StandingPicture& p = state.scene.stand[static_cast<size_t>(n)];
        if (p.name.empty()) continue;
        if (input_waiting(state)) break;
        if (advance_cell(p.surface, now)) {
            mark_standing(state, n);
            marked = true;
        }
    }
    if (!marked) return;
    const DirtyRect d = state.screen.dirty;
    PixelRect r{d.left, d.top, d.right, d.bottom};
    refresh(state, &r);
    show_instant(state, r);
}

}  // namespace kaleid
