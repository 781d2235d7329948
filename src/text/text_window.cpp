/*
 * Keeps the text window's pen, geometry and visibility, and the two screen-sized layers holding
 * the page's text. Columns and lines count cells from 0; one helper turns them into pixels for
 * both the cursor and the glyph pen. The layer and its coverage are created and cleared together,
 * so they describe the same page. Showing or hiding the window first changes its flags, then
 * recomposes the picture, then brings the rectangle to the display. Starting a page rewinds the
 * pen and wipes the layers but does not touch the text recorded for the log, whereas line breaks
 * and indents are recorded there as they move the pen.
 */
#include "text/text_window.h"

#include <algorithm>

#include "engine/errors.h"
#include "engine/script.h"
#include "graphics/effects.h"
#include "graphics/scene.h"
#include "graphics/screen.h"
#include "text/floor.h"

namespace kaleid {

bool text_page_is_empty(const TextFloor& state) {
    return state.text_window.column == 0 && state.text_window.line == 0;
}
int32_t text_window_line(const TextFloor& state) { return state.text_window.line; }
int32_t text_window_line_count(const TextFloor& state) { return state.text_window.lines; }

namespace {

// A cell's pixel position, with or without the room ruby leaves.
void cell_position(const TextWindow& w, int32_t column, int32_t line, bool ruby_offset, int32_t& x, int32_t& y) {
    if (w.vertical) {
        x = w.text_left + (w.columns - line - 1) * w.pitch_x;
        y = w.text_top + column * w.pitch_y;
        // With a pitch wider than the font this shifts the glyph left, so the spare room lies to
        // its right.
        if (ruby_offset && w.ruby_mode) x += w.font_width - w.pitch_x;
    } else {
        x = w.text_left + column * w.pitch_x;
        y = w.text_top + line * w.pitch_y;
        // With pitch 28 and font height 26 the glyph moves down 2 pixels, leaving the gap above
        // it.
        if (ruby_offset && w.ruby_mode) y += w.pitch_y - w.font_height;
    }
}

}  // namespace

void text_cursor_position(const TextFloor& state, int32_t& x, int32_t& y) {
    const TextWindow& w = state.text_window;
    cell_position(w, w.column, w.line, false, x, y);
}

void pen_position(const TextFloor& state, int32_t column, int32_t line, int32_t& x, int32_t& y) {
    cell_position(state.text_window, column, line, true, x, y);
}

std::string bounded_copy(std::string_view bytes, size_t limit) {
    size_t end = 0;
    while (end < bytes.size()) {
        size_t step = is_sjis_lead_byte(static_cast<unsigned char>(bytes[end])) ? 2 : 1;
        // A pair that would cross the limit is dropped whole: limit 3 on two two-byte characters
        // keeps 2 bytes. A lead byte with nothing after it is dropped too.
        if (end + step > limit || end + step > bytes.size()) break;
        end += step;
    }
    return std::string(bytes.substr(0, end));
}

void ensure_text_layers(TextFloor& state) {
    TextWindow& w = state.text_window;
    int32_t width = state.script.screen_width, height = state.script.screen_height;
    if (w.layer.width == width && w.layer.height == height &&
        w.coverage.size() == static_cast<size_t>(width) * static_cast<size_t>(height))
        return;
    create_surface(w.layer, width, height);
    w.coverage.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

void clear_text_layers(TextFloor& state) {
    ensure_text_layers(state);
    TextWindow& w = state.text_window;
    std::fill(w.layer.pixels.begin(), w.layer.pixels.end(), uint8_t{0});
    std::fill(w.coverage.begin(), w.coverage.end(), uint8_t{0});
}

void reset_text_window(TextFloor& state) {
    TextWindow& old = state.text_window;
    TextWindow fresh;
    fresh.setup = std::move(old.setup);
    fresh.layer = std::move(old.layer);
    fresh.coverage = std::move(old.coverage);
    fresh.glyph = std::move(old.glyph);
    // `old` refers to this same object, so whatever must survive has to be moved out before this
    // assignment overwrites it.
    state.text_window = std::move(fresh);
    TextWindow& w = state.text_window;
    w.window_right = state.script.screen_width;
    w.window_bottom = state.script.screen_height;
    w.font_face = w.setup.default_font_face;
    clear_text_layers(state);
}

void apply_game_default_font(TextFloor& state) {
    TextWindow& w = state.text_window;
    w.setup.default_font_face = w.setup.game_default_font_face;
    w.font_face = w.setup.game_default_font_face;
}

PixelRect window_rect_on_screen(const TextFloor& state, int32_t extra) {
    const TextWindow& w = state.text_window;
    // Edges are inclusive, so a right edge of 640 on a 640-pixel screen becomes 639.
    PixelRect r{std::max(w.window_left, 0), std::max(w.window_top, 0),
                std::min(w.window_right + extra, state.script.screen_width - 1),
                std::min(w.window_bottom + extra, state.script.screen_height - 1)};
    return r;
}

void hide_window(TextFloor& state) {
    TextWindow& w = state.text_window;
    if (!w.window_shown || w.erase_mode != 1) return;
    w.window_in_scene = false;
    w.window_shown = false;
    PixelRect r = window_rect_on_screen(state, 0);
    // The flags are already cleared, so a window lying wholly off screen still counts as hidden.
    if (rect_empty(r)) return;
    mark_dirty(state, r.left, r.top, r.right, r.bottom);
    refresh(state, &r);
    show_with_window_effect(state, r);
}

void show_window(TextFloor& state) {
    TextWindow& w = state.text_window;
    w.window_in_scene = true;
    refresh(state, nullptr);
    PixelRect r = window_rect_on_screen(state, 2);
    if (!rect_empty(r)) show_with_window_effect(state, r);
    // The composition marks the window shown when it draws it; the scene may
    // not have drawn yet, but the window is on screen from here on.
    w.window_shown = true;
}

void new_page(TextFloor& state) {
    TextWindow& w = state.text_window;
    w.column = 0;
    w.line = 0;
    clear_text_layers(state);
    // A face chosen during the previous page does not carry over to the next.
    w.font_face = w.setup.default_font_face;
    if (w.window_shown) {
        PixelRect r = window_rect_on_screen(state, 2);
        if (!rect_empty(r)) {
            refresh(state, &r);
            show_instant(state, r);
        }
        w.window_shown = true;
        w.window_in_scene = true;
    }
}

void new_line(TextFloor& state) {
    record_page_text(state, "\n");
    TextWindow& w = state.text_window;
    w.line += 1;
    w.column = 0;
    // Lines count from 0: with 16 lines, 0 to 15 are valid and arriving at 16 is reported. The
    // break has been recorded by then.
    if (w.line == w.lines) report_error(state, "エラー", msg("文字が枠をはみ出してしまいました。"));
}

void apply_indent(TextFloor& state) {
    TextWindow& w = state.text_window;
    if (w.indent <= 0) return;
    w.column += w.indent;
    // One full-width space per skipped cell keeps the recorded text aligned with the screen: an
    // indent of 2 adds four bytes.
    for (int32_t i = 0; i < w.indent; ++i)
        record_page_text(state, "\x81\x40");
}

FontRequest font_for_page(TextFloor& state) {
    TextWindow& w = state.text_window;
    FontRequest font;
    font.bold = w.bold;
    font.vertical = w.vertical;
    font.face_sjis = w.vertical ? "@" + w.font_face : w.font_face;
    if (w.vertical) {
        // The glyph is requested at three times the cell, with width and height swapped for
        // vertical text. The requested width is half the tripled side, rounded down: 26 gives 39,
        // 25 gives 37.
        font.height = 3 * w.font_width;
        font.width = (3 * w.font_height) / 2;
    } else {
        font.height = 3 * w.font_height;
        font.width = (3 * w.font_width) / 2;
    }
    // A cell larger than the screen cannot be drawn (the cell check reports it),
    // so no buffer is made for it.
    if (w.font_width <= 0 || w.font_height <= 0 || w.font_width > state.script.screen_width ||
        w.font_height > state.script.screen_height) {
        // Returning here also keeps negative sizes from reaching the unsigned buffer arithmetic
        // below.
        font.height = 0;
        return font;
    }
    GlyphSurface& g = w.glyph;
    int32_t need_w = 3 * w.font_width, need_h = 3 * w.font_height;
    // Each side only grows, so switching between a wide and a tall font settles on one buffer that
    // holds both. A 26 by 26 cell needs 78 by 78 bytes.
    if (g.width < need_w || g.height < need_h) {
        g.width = std::max(g.width, need_w);
        g.height = std::max(g.height, need_h);
        g.pixels.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.height), 0);
        g.second.assign(g.pixels.size(), 0);
    }
    return font;
}

}  // namespace kaleid
