/*
 * Runs the lookback as a loop of its own inside show_lookback, which returns when the player
 * leaves or a reset is pending. Each pass takes at most one message, lets the host's window
 * procedure see it first, and then has handle() turn it, the held keys and the click flags into
 * page steps. A Screen on the stack holds the page shown and the highlighted button, and
 * draw_screen rebuilds the whole display from it after a change. Sprite buttons belong to the
 * script, so their state is saved before the first drawing and put back on leaving.
 */
#include "text/lookback.h"

#include <algorithm>

#include "engine/host.h"
#include "graphics/animation.h"
#include "graphics/blit.h"
#include "graphics/effects.h"
#include "graphics/images.h"
#include "graphics/scene.h"
#include "graphics/screen.h"
#include "graphics/sprites.h"
#include "interaction/input.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "sound/sound_state.h"
#include "sound/sounds.h"
#include "text/floor.h"
#include "text/log.h"
#include "text/text_output.h"
#include "text/text_window.h"

namespace kaleid {

namespace {

// Holding a paging key turns one page this often.
constexpr int64_t KeyRepeatMs = 125;

enum class Button { Older, Newer };

// Lives for one visit to the lookback. `shown` stays between 1 and the page count; the highlight
// values double as the direction passed to turn().
struct Screen {
    int32_t shown = 1;      // 1: the newest page
    int32_t highlight = 0;  // +1 older, -1 newer, 0 none
    int64_t last_key_step = -1;  // -1: no paging key held since the last step
    // The sprite buttons as the script left them.
    bool older_visible = false, newer_visible = false;
    int32_t older_cell = 0, newer_cell = 0;
};

// Larger numbers are older pages: with three pages logged, page 3 has no older button and page 1
// no newer one.
bool older_available(const TextFloor& state, const Screen& s) { return s.shown < log_page_count(state); }
bool newer_available(const Screen& s) { return s.shown > 1; }

// Right and bottom are inclusive, so a 640 by 480 display gives 0, 0, 639, 479.
PixelRect whole_screen(const TextFloor& state) {
    return {0, 0, state.screen.display.width - 1, state.screen.display.height - 1};
}

// The first bytes of two-byte Shift-JIS characters. The gap from 0xA0 to 0xDF holds single-byte
// katakana.
bool lead_byte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// A ruby group as the log keeps it, "(base/ruby)": the length of the base and
// of the whole group, or 0 when the bytes at `i` are no such group.
size_t ruby_group(const std::string& page, size_t i, size_t& base_end) {
    if (page[i] != '(') return 0;
    size_t slash = page.find('/', i + 1), close = page.find(')', i + 1);
    size_t newline = page.find('\n', i + 1);
    // For a four-byte base and six-byte ruby at i = 0, the slash is at 5 and the bracket at 12,
    // giving base_end 5 and length 13. A newline before the bracket means no group; when none is
    // found, npos is larger than any position and passes.
    if (slash == std::string::npos || close == std::string::npos || slash > close || newline < close) return 0;
    base_end = slash;
    return close + 1 - i;
}

// The page in the window's layout: its own newlines break the lines, a line
// longer than the window wraps, and what does not fit in the window's lines
// or on the screen is left out.
void draw_page_text(TextFloor& state, const std::string& page) {
    const TextWindow& w = state.text_window;
    FontRequest font = font_for_page(state);
    const PixelRect screen = whole_screen(state);
    const uint8_t* rgb = state.lookback.color;
    int32_t column = 0, line = 0;
    // Draws one unit of two bytes, which fills one column. Wrapping waits until the next unit
    // arrives, so a line that fills the window exactly and is followed by a newline moves down
    // once, not twice.
    auto draw_unit = [&](uint8_t first, uint8_t second) {
        if (column >= w.columns) {
            column = 0;
            ++line;
        }
        if (line >= w.lines) return;
        int32_t x = 0, y = 0;
        pen_position(state, column, line, x, y);
        // The column advances before the screen check, so a unit that is left out still keeps its
        // place and the ones after it do not shift.
        ++column;
        if (x < 0 || y < 0 || x + w.font_width - 1 > screen.right || y + w.font_height - 1 > screen.bottom) return;
        draw_unit_on_display(state, font, first, second, x, y, rgb);
    };
    size_t i = 0;
    while (i < page.size() && line < w.lines) {
        uint8_t b = static_cast<uint8_t>(page[i]);
        size_t base_end = 0;
        if (b == '\n') {
            column = 0;
            ++line;
            ++i;
        } else if (size_t group = ruby_group(page, i, base_end)) {
            // The base is drawn in pairs that end before the slash, and the ruby itself is
            // skipped. With base_end 5 the pairs start at 1 and 3.
            for (size_t k = i + 1; k + 2 <= base_end; k += 2)
                draw_unit(static_cast<uint8_t>(page[k]), static_cast<uint8_t>(page[k + 1]));
            i += group;
        } else if (i + 1 < page.size() && (lead_byte(b) || page[i + 1] != '\n')) {
            // Either a two-byte character or two single-byte ones sharing a unit.
            draw_unit(b, static_cast<uint8_t>(page[i + 1]));
            i += 2;
        } else {
            // A single byte before a newline or at the end of the page is padded with a blank.
            // Pairing it with the newline would swallow the line break.
            draw_unit(b, ' ');
            ++i;
        }
    }
}

struct ButtonPlace {
    Surface* picture = nullptr;
    int32_t x = 0, y = 0;
};

ButtonPlace picture_button(TextFloor& state, Button which, bool highlighted) {
    const TextWindow& w = state.text_window;
    // Follows the order of LookbackState::buttons: the newer button without highlight is 2 + 1 =
    // 3.
    size_t index = (which == Button::Older ? 0 : 2) + (highlighted ? 0 : 1);
    Surface& picture = state.lookback.buttons[index];
    // Both pictures align with the window's right edge, the older one at the top and the newer one
    // at the bottom. The + 1 is there because the edges are inclusive: right edge 639 and width 24
    // give x = 616.
    ButtonPlace place{&picture, w.window_right - cell_width(picture) + 1, w.window_top};
    if (which == Button::Newer) place.y = w.window_bottom - picture.height + 1;
    return place;
}

bool inside(const PixelRect& r, int32_t x, int32_t y) {
    return !rect_empty(r) && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

PixelRect button_rect(TextFloor& state, Button which) {
    const LookbackState& look = state.lookback;
    if (look.use_sprites) {
        int32_t n = which == Button::Older ? look.older_sprite : look.newer_sprite;
        return sprite_box(sprite_slot(state, n));
    }
    // The normal picture sets the clickable area even while the highlighted one is shown, so the
    // area does not change under the pointer.
    ButtonPlace place = picture_button(state, which, false);
    // A right edge left of the left edge makes the rectangle empty, and inside() then refuses each
    // point.
    if (place.picture->bit_count == 0) return {0, 0, -1, -1};
    return {place.x, place.y, place.x + cell_width(*place.picture) - 1, place.y + place.picture->height - 1};
}

void place_sprite_button(TextFloor& state, int32_t n, bool visible, bool highlighted) {
    SpriteSlot& slot = sprite_slot(state, n);
    if (!sprite_defined(slot)) return;
    // A visible sprite is marked before the change and the slot again after it, covering both the
    // old look and the new.
    if (slot.visible) mark_sprite(state, slot);
    slot.visible = visible;
    // Cell 1 is the highlighted look. A sprite with a single cell is held at cell 0 instead of
    // pointing past its last one.
    slot.surface.cell = std::min(highlighted ? 1 : 0, std::max(slot.surface.cells - 1, 0));
    mark_sprite(state, slot);
}

// The order builds the layers: sprite buttons are set first so that the composition includes them,
// and `showing` is set before refresh so that the game's own text is left out. The logged page and
// the picture buttons then go straight onto the display; composing after them would paint them
// over.
void draw_screen(TextFloor& state, Screen& s) {
    LookbackState& look = state.lookback;
    bool older = older_available(state, s), newer = newer_available(s);
    if (look.use_sprites) {
        place_sprite_button(state, look.older_sprite, older, s.highlight == 1);
        place_sprite_button(state, look.newer_sprite, newer, s.highlight == -1);
    }
    look.showing = true;
    PixelRect all = whole_screen(state);
    refresh(state, &all);
    show_instant(state, all);
    if (const std::string* page = log_page(state, s.shown)) draw_page_text(state, *page);
    if (!look.use_sprites) {
        for (Button which : {Button::Older, Button::Newer}) {
            if (which == Button::Older ? !older : !newer) continue;
            ButtonPlace place = picture_button(state, which, s.highlight == (which == Button::Older ? 1 : -1));
            if (place.picture->bit_count != 0)
                blit_surface(state, *place.picture, state.screen.display, nullptr, place.x, place.y);
        }
    }
    // The finished display is copied to the window buffer before presenting, since the text and
    // buttons were drawn after show_instant.
    copy_surface_area(state.screen.display, state.screen.window_buffer, all, 0, 0);
    present_window(state, all);
}

// Has to run before the first draw_screen, which overwrites visibility and cell of both slots.
void remember_sprite_buttons(TextFloor& state, Screen& s) {
    const LookbackState& look = state.lookback;
    if (!look.use_sprites) return;
    const SpriteSlot& older = sprite_slot(state, look.older_sprite);
    const SpriteSlot& newer = sprite_slot(state, look.newer_sprite);
    s.older_visible = older.visible;
    s.older_cell = older.surface.cell;
    s.newer_visible = newer.visible;
    s.newer_cell = newer.surface.cell;
}

void restore_sprite_button(TextFloor& state, int32_t n, bool visible, int32_t cell) {
    SpriteSlot& slot = sprite_slot(state, n);
    if (!sprite_defined(slot)) return;
    mark_sprite(state, slot);
    slot.visible = visible;
    slot.surface.cell = cell;
}

// Back to the screen the lookback covered: the window and its text as before.
void leave(TextFloor& state, const Screen& s) {
    LookbackState& look = state.lookback;
    if (look.use_sprites) {
        restore_sprite_button(state, look.older_sprite, s.older_visible, s.older_cell);
        restore_sprite_button(state, look.newer_sprite, s.newer_visible, s.newer_cell);
    }
    // Cleared before the refresh, so that the composition takes in the page's text again.
    look.showing = false;
    PixelRect all = whole_screen(state);
    refresh(state, &all);
    show_instant(state, all);
}

// A button that is not on offer is never hit, even though its rectangle still exists. Where the
// two overlap, the older one wins.
int32_t highlight_at(TextFloor& state, const Screen& s, int32_t x, int32_t y) {
    if (older_available(state, s) && inside(button_rect(state, Button::Older), x, y)) return 1;
    if (newer_available(s) && inside(button_rect(state, Button::Newer), x, y)) return -1;
    return 0;
}

// One page older (+1) or newer (-1); false when a newer step leaves the screen.
bool turn(TextFloor& state, Screen& s, int32_t direction) {
    if (direction > 0) {
        // At the oldest page a further step does nothing and the screen stays open; stepping newer
        // from page 1 is what closes it.
        if (!older_available(state, s)) return true;
        ++s.shown;
    } else {
        if (!newer_available(s)) return false;
        --s.shown;
    }
    // The pointer may rest where a button was or now is.
    int32_t x = 0, y = 0;
    state.backend->mouse_position(x, y);
    s.highlight = highlight_at(state, s, x, y);
    draw_screen(state, s);
    return true;
}

bool key_held(TextFloor& state, int32_t a, int32_t b) { return key_down(state, a) || key_down(state, b); }

// The paging keys: a press acts at once, holding it repeats.
bool paging_keys(TextFloor& state, Screen& s, const Message* message) {
    // The message is checked as well as the key state, so a tap already released by the time the
    // state is read still counts.
    auto pressed = [&](int32_t a, int32_t b) {
        return key_held(state, a, b) ||
               (message && message->kind == MessageKind::KeyDown && (message->param == a || message->param == b));
    };
    bool newer = pressed(vk::Next, vk::Down), older = pressed(vk::Prior, vk::Up);
    if (!newer && !older) {
        // Forgetting the last step on release lets the next press act at once instead of waiting
        // out the interval.
        s.last_key_step = -1;
        return true;
    }
    int64_t now = state.backend->now_ms();
    // A key held from 1000 ms steps then and is ignored at 1100, stepping again from 1125. Holding
    // a newer key on past page 1 leaves the screen, and newer wins when both directions are held.
    if (s.last_key_step >= 0 && now - s.last_key_step < KeyRepeatMs) return true;
    s.last_key_step = now;
    if (newer) return turn(state, s, -1);
    return turn(state, s, 1);
}

// One message of the screen's loop; false when the player leaves.
bool handle(TextFloor& state, Screen& s, const Message* message) {
    if (message && message->kind == MessageKind::MouseMove) {
        int32_t h = highlight_at(state, s, message->x, message->y);
        // Redrawing rebuilds the whole screen, so pointer moves that keep the same highlight are
        // skipped.
        if (h != s.highlight) {
            s.highlight = h;
            draw_screen(state, s);
        }
    }
    if (message && message->kind == MessageKind::Wheel) {
        // The result is not needed for an older step, which never leaves.
        if (message->param > 0) turn(state, s, 1);
        if (message->param < 0 && !turn(state, s, -1)) return false;
    }
    if (!paging_keys(state, s, message)) return false;
    if (state.input.left_click) {
        state.input.left_click = false;
        // A click away from both buttons leaves. On a button, the highlight is already the
        // direction to turn.
        if (s.highlight == 0) return false;
        if (!turn(state, s, s.highlight)) return false;
    }
    bool escape = key_down(state, vk::Escape) ||
                  (message && message->kind == MessageKind::KeyDown && message->param == vk::Escape);
    // Messages are pumped until Escape is up, so the same press is not still held when the game
    // goes on. The right click is cleared after that, which also drops one that came in during the
    // wait.
    if (state.input.right_click || escape) {
        while (key_down(state, vk::Escape)) pump_one(state);
        state.input.right_click = false;
        return false;
    }
    return true;
}

}  // namespace

void show_lookback(TextFloor& state) {
    if (log_page_count(state) == 0) {
        const std::string& refused = system_sound_names(state).menu[4];
        if (!refused.empty()) play_system_sound(state, refused);
        return;
    }
    if (state.screen.display.width <= 0 || state.screen.display.height <= 0) return;
    Screen s;
    remember_sprite_buttons(state, s);
    // Drops the click that may have opened the screen; handle() would otherwise take it as one to
    // leave.
    clear_clicks(state);
    if (!state.input.mode_verso) {
        int32_t x = 0, y = 0;
        state.backend->mouse_position(x, y);
        // A made-up mouse move lets the first passes highlight a button that the pointer already
        // rests on.
        post_message(state.backend->queue(), {MessageKind::MouseMove, x, y, 0});
    }
    draw_screen(state, s);
    state.backend->waiting_for_click();
    MessageQueue& queue = state.backend->queue();
    while (!state.interpreter.reset_pending) {
        state.backend->sleep_ms(2);
        Message message;
        bool got = take_message(queue, message);
        // The window procedure goes first, so click flags it sets are seen by handle() in the same
        // pass. Without a message handle() still runs, which is what makes held keys repeat.
        if (got) state.host->window_procedure(state, message);
        animate_layers(state);
        if (!handle(state, s, got ? &message : nullptr)) break;
    }
    clear_clicks(state);
    leave(state, s);
}

void load_lookback_buttons(TextFloor& state, const std::array<std::string, 4>& tags) {
    LookbackState& look = state.lookback;
    for (size_t k = 0; k < tags.size(); ++k) load_image(state, look.buttons[k], tags[k]);
    // Keeps load_default_lookback_buttons from replacing these pictures, whichever of the two
    // calls comes later in the script.
    look.buttons_loaded = true;
}

void load_default_lookback_buttons(TextFloor& state) {
    LookbackState& look = state.lookback;
    if (look.buttons_loaded) return;
    // Listed in the order of the buttons array, since the index pairs each name with its slot.
    static constexpr const char* names[] = {"uoncur.bmp", "uoffcur.bmp", "doncur.bmp", "doffcur.bmp"};
    for (size_t k = 0; k < look.buttons.size(); ++k) load_system_image(state, look.buttons[k], names[k]);
}

}  // namespace kaleid
