#include "text/text_output.h"

#include <algorithm>
#include <cstring>

#include "engine/callstack.h"
#include "engine/errors.h"
#include "engine/host.h"
#include "engine/labels.h"
#include "engine/modes.h"
#include "engine/save_points.h"
#include "engine/script.h"
#include "graphics/blend.h"
#include "graphics/screen.h"
#include "interaction/input.h"
#include "interaction/waits.h"
#include "platform/fonts.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "text/click_wait.h"
#include "text/floor.h"
#include "text/log.h"
#include "text/text_layer.h"
#include "text/text_window.h"

namespace kaleid {

namespace {

// 、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』
constexpr std::string_view NotAtLineStart =
    "\x81\x41\x81\x42\x81\x43\x81\x44\x81\x45\x81\x48\x81\x49\x81\x4a\x81\x4b\x81\x52\x81\x53\x81\x54\x81\x55"
    "\x81\x58\x81\x5b\x81\x6a\x81\x6e\x81\x70\x81\x76\x81\x78";
// （［｛「『
constexpr std::string_view NotAtLineEnd = "\x81\x69\x81\x6d\x81\x6f\x81\x75\x81\x77";

constexpr size_t KinsokuLookahead = 128;
constexpr size_t MaxCachedCells = 4096;

enum class Flow { Continue, Return };

struct Run {
    std::string_view seg;
    int32_t pen_x = 0, pen_y = 0;
    bool instant = false;
    bool finish_now = false;
    bool page_cleared = false;
    bool no_clickstr = false;
    bool drawn_any = false;
    int32_t ruby_state = 0;
    size_t ruby_start = 0;
    int32_t ruby_pen_x = 0, ruby_pen_y = 0;
    int32_t ruby_extra = 0;
    int32_t ruby_w = 0, ruby_h = 0;
    bool in_link = false;
    FontRequest font;
    std::vector<uint8_t> ruby_box, ruby_cell;
    std::vector<int32_t> offsets;  // script offset of each segment byte, when read from the script

    uint8_t at(size_t i) const { return i < seg.size() ? static_cast<uint8_t>(seg[i]) : 0; }
};

uint8_t lead(uint8_t c) { return is_sjis_lead_byte(c) ? 1 : 0; }

int32_t read_digits(const Run& run, size_t& i) {
    int32_t value = 0;
    while (run.at(i) >= '0' && run.at(i) <= '9') {
        if (value < 100000000) value = value * 10 + (run.at(i) - '0');
        ++i;
    }
    return value;
}

int32_t hex_digit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

bool wait_interrupted(const TextFloor& state) {
    return state.control_flow.right_click_subroutine_started || state.interpreter.reset_pending;
}

PixelRect clip_to_screen(const TextFloor& state, PixelRect r) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, state.script.screen_width - 1);
    r.bottom = std::min(r.bottom, state.script.screen_height - 1);
    return r;
}

// The display's pixels over the rectangle become the window's at once.
void show_display_rect(TextFloor& state, PixelRect r) {
    r = clip_to_screen(state, r);
    r.right = std::min(r.right, state.screen.display.width - 1);
    r.bottom = std::min(r.bottom, state.screen.display.height - 1);
    if (rect_empty(r)) return;
    copy_surface_area(state.screen.display, state.screen.window_buffer, r, r.left, r.top);
    present_window(state, r);
}

void show_window_rect(TextFloor& state) { show_display_rect(state, window_rect_on_screen(state, 0)); }

bool same_font(const FontRequest& a, const FontRequest& b) {
    return a.face_sjis == b.face_sjis && a.height == b.height && a.width == b.width && a.bold == b.bold &&
           a.vertical == b.vertical;
}

// The reduced coverage of one unit in the page font, font_width × font_height.
const uint8_t* cell_coverage(TextFloor& state, const FontRequest& font, uint8_t b0, uint8_t b1) {
    TextWindow& w = state.text_window;
    GlyphSurface& g = w.glyph;
    const GlyphSource* source = &glyph_source();
    if (g.cells_source != source || !same_font(g.cells_font, font) || g.cells_width != w.font_width ||
        g.cells_height != w.font_height || g.cells.size() >= MaxCachedCells) {
        g.cells.clear();
        g.cells_source = source;
        g.cells_font = font;
        g.cells_width = w.font_width;
        g.cells_height = w.font_height;
    }
    uint32_t key = static_cast<uint32_t>(b0) << 8 | b1;
    auto found = g.cells.find(key);
    if (found != g.cells.end()) return found->second.data();

    int32_t bw = 3 * w.font_width, bh = 3 * w.font_height;
    // The box is exactly the cell at three times; the glyph surface only grows.
    size_t box = static_cast<size_t>(bw) * static_cast<size_t>(bh);
    std::fill_n(g.pixels.begin(), box, uint8_t{0});
    const uint8_t bytes[2] = {b0, b1};
    glyph_source().render_unit(font, bytes, g.pixels.data(), bw, bh);
    if (w.bold) {
        // The second draw one glyph pixel to the right; max() so that it adds
        // to the first instead of painting its background over it.
        std::fill_n(g.second.begin(), box, uint8_t{0});
        glyph_source().render_unit(font, bytes, g.second.data(), bw, bh);
        for (int32_t y = 0; y < bh; ++y) {
            uint8_t* first = g.pixels.data() + static_cast<size_t>(y) * bw;
            const uint8_t* second = g.second.data() + static_cast<size_t>(y) * bw;
            for (int32_t x = bw - 1; x >= 1; --x) first[x] = std::max(first[x], second[x - 1]);
        }
    }
    std::vector<uint8_t>& cell = g.cells[key];
    cell.resize(static_cast<size_t>(w.font_width) * static_cast<size_t>(w.font_height));
    reduce_coverage(g.pixels.data(), bw, cell.data(), w.font_width, w.font_height);
    return cell.data();
}

const uint8_t* current_color(const TextFloor& state, const Run& run) {
    return run.in_link ? state.text_output.link_color : state.text_window.text_color;
}

// Blends one covered pixel into the display, TextLayer and TextCoverage.
inline void put_text_pixel(TextFloor& state, int32_t x, int32_t y, uint8_t c, const uint8_t rgb[3]) {
    const BlendTable& t = blend_table();
    TextWindow& w = state.text_window;
    w.coverage[static_cast<size_t>(y) * w.layer.width + x] = c;
    uint8_t* l = surface_pixel(w.layer, x, y);
    uint8_t* p = surface_pixel(state.screen.display, x, y);
    const uint8_t* inv = t.t[255 - c];
    for (int k = 0; k < 3; ++k) {
        uint8_t ink = t.t[rgb[2 - k]][c];
        l[k] = ink;
        p[k] = static_cast<uint8_t>(std::min(255, inv[p[k]] + ink));
    }
}

inline void darken_pixel(TextFloor& state, int32_t x, int32_t y, uint8_t c) {
    if (c == 0 || x < 0 || y < 0 || x >= state.screen.display.width || y >= state.screen.display.height) return;
    const uint8_t* inv = blend_table().t[255 - c];
    uint8_t* p = surface_pixel(state.screen.display, x, y);
    for (int k = 0; k < 3; ++k) p[k] = inv[p[k]];
}

bool screen_ready(const TextFloor& state) {
    const TextWindow& w = state.text_window;
    return state.screen.display.width == state.script.screen_width &&
           state.screen.display.height == state.script.screen_height && w.layer.width == state.script.screen_width &&
           w.layer.height == state.script.screen_height;
}

void delay_character(TextFloor& state, Run& run, int64_t start) {
    if (run.instant || run.finish_now || skip_mode_on(state)) return;
    int32_t delay = character_delay(state, state.text_window.text_speed);
    while (state.backend->now_ms() - start < delay) {
        bool handled = pump_one(state);
        const InputState& in = state.input;
        bool click = handled && in.last_message == static_cast<int32_t>(MessageKind::LeftUp);
        bool enter = handled && in.last_message == static_cast<int32_t>(MessageKind::Char) && in.last_param == '\r';
        if (click || enter || ctrl_held(state)) {
            run.finish_now = true;
            return;
        }
    }
}

// Draws the unit at `i`; false when the segment ends inside it.
bool draw_character(TextFloor& state, Run& run, size_t i) {
    TextWindow& w = state.text_window;
    int32_t limit = w.vertical ? w.lines : w.columns;
    if (w.column >= limit) {
        // A full last line waits for the text that would overflow it.
        new_line(state);
        apply_indent(state);
        pen_position(state, w.column, w.line, run.pen_x, run.pen_y);
    }
    if (w.text_mode == 0)
        report_error(state, "エラー！", msg("textmodeが非表示設定なのに文字を書こうとしました。"));
    int32_t sw = state.script.screen_width, sh = state.script.screen_height;
    if (run.pen_x < 0 || run.pen_y < 0 || run.pen_x + w.font_width >= sw || run.pen_y + w.font_height >= sh ||
        run.pen_x < w.window_left || run.pen_y < w.window_top || run.pen_x + w.font_width >= w.window_right ||
        run.pen_y + w.font_height >= w.window_bottom)
        report_error(state, "エラー！", msg("文字がウィンドウからはみ出ました"));
    uint8_t b0 = run.at(i), b1 = run.at(i + 1);
    if (b0 == 0 || b1 == 0) return false;
    const char unit[2] = {static_cast<char>(b0), static_cast<char>(b1)};
    record_page_text(state, std::string_view(unit, 2));
    int64_t start = run.instant || skip_mode_on(state) ? 0 : state.backend->now_ms();

    if (run.font.height > 0 && screen_ready(state)) {
        const uint8_t* cov = cell_coverage(state, run.font, b0, b1);
        const uint8_t* rgb = current_color(state, run);
        int32_t fw = w.font_width, fh = w.font_height;
        if (w.shadow && w.setup.shade_on) {
            for (int32_t y = 0; y < fh; ++y)
                for (int32_t x = 0; x < fw; ++x)
                    darken_pixel(state, run.pen_x + x + w.setup.shade_dx, run.pen_y + y + w.setup.shade_dy, cov[y * fw + x]);
        }
        bool side_shadow = w.shadow && !w.setup.shade_on;
        for (int32_t y = 0; y < fh; ++y) {
            const uint8_t* row = cov + static_cast<size_t>(y) * fw;
            for (int32_t x = 0; x < fw; ++x) {
                put_text_pixel(state, run.pen_x + x, run.pen_y + y, row[x], rgb);
                if (side_shadow) darken_pixel(state, run.pen_x + x + 1, run.pen_y + y, row[x]);
            }
        }
        if (!run.instant) {
            PixelRect r{run.pen_x, run.pen_y, run.pen_x + fw - 1 + (side_shadow ? 1 : 0), run.pen_y + fh - 1};
            if (w.shadow && w.setup.shade_on) {
                r.left = std::min(r.left, r.left + w.setup.shade_dx);
                r.top = std::min(r.top, r.top + w.setup.shade_dy);
                r.right = std::max(r.right, r.right + w.setup.shade_dx);
                r.bottom = std::max(r.bottom, r.bottom + w.setup.shade_dy);
            }
            show_display_rect(state, r);
        }
    }
    run.drawn_any = true;
    delay_character(state, run, start);
    if (w.vertical)
        run.pen_y += w.pitch_y;
    else
        run.pen_x += w.pitch_x;
    w.column += 1;
    return true;
}

Flow enter_text_subroutine(TextFloor& state, int32_t kind) {
    TextOutputState& out = state.text_output;
    out.text_subroutine_pending = true;
    out.text_subroutine_kind = kind;
    if (kind == 0) out.wait_at_line_end = state.script.buffer[state.script_pos] == '\n';
    push_call(state, state.script_pos, "textgosub処理のせいでスタックが溢れました。");
    disable_save_point_once(state);
    jump_to_label(state, out.text_subroutine_label);
    return Flow::Return;
}

Flow click_wait_control(TextFloor& state, Run& run) {
    TextWindow& w = state.text_window;
    if (run.instant) show_window_rect(state);
    if (w.text_mode == 0) return Flow::Continue;
    if (state.text_output.text_subroutine_on) return enter_text_subroutine(state, 0);
    run.finish_now = false;
    click_wait(state, 1, run.pen_x, run.pen_y);
    run.font = font_for_page(state);
    return wait_interrupted(state) ? Flow::Return : Flow::Continue;
}

Flow page_wait_control(TextFloor& state, Run& run) {
    TextWindow& w = state.text_window;
    w.vertical = w.vertical_setting != 0;
    if (w.text_mode == 0) return Flow::Continue;
    if (run.instant) show_window_rect(state);
    if (state.text_output.text_subroutine_on) return enter_text_subroutine(state, 1);
    run.finish_now = false;
    click_wait(state, 2, run.pen_x, run.pen_y);
    run.font = font_for_page(state);
    if (wait_interrupted(state)) return Flow::Return;
    commit_text_page(state);
    new_page(state);
    run.font = font_for_page(state);
    pen_position(state, 0, 0, run.pen_x, run.pen_y);
    run.page_cleared = true;
    return Flow::Continue;
}

// Line breaking and the automatic waits after the character that ended before `next`.
Flow after_character(TextFloor& state, Run& run, size_t next) {
    TextWindow& w = state.text_window;
    TextOutputState& out = state.text_output;
    uint8_t chars[KinsokuLookahead][2];
    size_t count = 0;
    bool explicit_wait = false;
    size_t end = std::min(run.seg.size(), next + KinsokuLookahead);
    for (size_t j = next; j < end;) {
        uint8_t c = run.at(j);
        if (lead(c) && j + 1 < run.seg.size()) {
            chars[count][0] = c;
            chars[count][1] = run.at(j + 1);
            ++count;
            j += 2;
        } else {
            if (count == 0 && (c == '@' || c == '\\')) explicit_wait = true;
            ++j;
        }
    }
    size_t k = 0;
    while (k + 1 < count) {
        if (unit_in_list(NotAtLineEnd, chars[k][0], chars[k][1]) ||
            unit_in_list(NotAtLineStart, chars[k + 1][0], chars[k + 1][1])) {
            ++k;
            continue;
        }
        break;
    }
    int32_t limit = w.vertical ? w.lines : w.columns;
    // On the last line the break waits until more text arrives (see
    // draw_character): a page that ends exactly full is not an overflow.
    if (w.column + static_cast<int32_t>(k) >= limit && w.line + 1 < w.lines) {
        new_line(state);
        apply_indent(state);
        pen_position(state, w.column, w.line, run.pen_x, run.pen_y);
    }

    Flow flow = Flow::Continue;
    bool next_is_clickstr = count > 0 && unit_in_list(out.clickstr_chars, chars[0][0], chars[0][1]);
    if (!next_is_clickstr && !explicit_wait && !run.no_clickstr && next >= 2 &&
        unit_in_list(out.clickstr_chars, run.at(next - 2), run.at(next - 1))) {
        bool page = w.line >= w.lines - out.page_margin_lines;
        if (out.text_subroutine_on && run.offsets.size() == run.seg.size() && next < run.seg.size())
            state.script_pos = run.offsets[next];
        flow = page ? page_wait_control(state, run) : click_wait_control(state, run);
    }
    run.no_clickstr = false;
    run.page_cleared = false;
    return flow;
}

// Counts the bytes from `from` up to the next `stop`, within the segment.
size_t bytes_until(const Run& run, size_t from, char stop) {
    size_t j = from;
    while (j < run.seg.size() && run.seg[j] != stop && run.seg[j] != '\0') ++j;
    return j - from;
}

void start_ruby(TextFloor& state, Run& run, size_t i) {
    TextWindow& w = state.text_window;
    record_page_text(state, "(");
    run.ruby_pen_x = run.pen_x;
    run.ruby_pen_y = run.pen_y;
    run.ruby_state = 1;
    run.ruby_start = i + 1;
    run.ruby_extra = 0;
    size_t base_bytes = bytes_until(run, i + 1, '/');
    size_t ruby_bytes = i + 1 + base_bytes < run.seg.size() ? bytes_until(run, i + 2 + base_bytes, ')') : 0;
    if (!w.ruby_mode) return;  // no room above the lines: the base alone
    int32_t b = static_cast<int32_t>(base_bytes / 2), r = static_cast<int32_t>(ruby_bytes / 2);
    int32_t base_len = w.vertical ? b * w.font_height : b * w.font_width;
    int32_t ruby_len = w.vertical ? r * run.ruby_h : r * run.ruby_w;
    if (ruby_len > base_len) {
        run.ruby_extra = ruby_len - base_len;
        (w.vertical ? run.pen_y : run.pen_x) += run.ruby_extra / 2;
    }
}

void draw_ruby_text(TextFloor& state, Run& run, std::string_view ruby) {
    TextWindow& w = state.text_window;
    int32_t rw = run.ruby_w, rh = run.ruby_h;
    if (!w.ruby_mode || rw <= 0 || rh <= 0 || ruby.size() < 2 || !screen_ready(state)) return;
    if (rw > state.script.screen_width || rh > state.script.screen_height) return;
    FontRequest font;
    const std::string& face = w.ruby_font_face.empty() ? w.font_face : w.ruby_font_face;
    font.face_sjis = w.vertical ? "@" + face : face;
    font.height = 3 * rh;
    font.width = (3 * rw) / 2;
    font.bold = true;
    font.vertical = w.vertical;
    int32_t bw = 3 * rw, bh = 3 * rh;
    run.ruby_box.resize(static_cast<size_t>(bw) * bh);
    run.ruby_cell.resize(static_cast<size_t>(rw) * rh);
    int32_t rb = static_cast<int32_t>(ruby.size());
    int32_t step;
    if (w.vertical) {
        step = rb / 2 > 0 ? (state.text_output.ruby_base_width / (rb / 2)) / 2 : rh;
        step = std::max(step, rh);
    } else {
        step = (2 * state.text_output.ruby_base_width) / (rb + 1);
    }
    const uint8_t* rgb = w.text_color;
    int32_t sw = state.script.screen_width, sh = state.script.screen_height;
    PixelRect covered{sw, sh, -1, -1};
    for (int32_t n = 0; 2 * n + 1 < rb; ++n) {
        int32_t x, y;
        if (w.vertical) {
            x = run.ruby_pen_x + w.font_width;
            y = run.ruby_pen_y + n * step + (step > rh ? (step - rh) / 2 : 0);
        } else {
            x = run.ruby_pen_x + n * step + (step > rw ? (step - rw) / 2 : 0);
            y = run.ruby_pen_y - rh;
        }
        std::fill(run.ruby_box.begin(), run.ruby_box.end(), uint8_t{0});
        const uint8_t bytes[2] = {static_cast<uint8_t>(ruby[2 * n]), static_cast<uint8_t>(ruby[2 * n + 1])};
        glyph_source().render_unit(font, bytes, run.ruby_box.data(), bw, bh);
        reduce_coverage(run.ruby_box.data(), bw, run.ruby_cell.data(), rw, rh);
        for (int32_t cy = 0; cy < rh; ++cy) {
            int32_t py = y + cy;
            if (py < 0 || py >= sh) continue;
            for (int32_t cx = 0; cx < rw; ++cx) {
                int32_t px = x + cx;
                if (px < 0 || px >= sw) continue;
                uint8_t c = run.ruby_cell[static_cast<size_t>(cy) * rw + cx];
                put_text_pixel(state, px, py, c, rgb);
                if (w.shadow && c > 64 && px + 1 < sw) {
                    uint8_t* p = surface_pixel(state.screen.display, px + 1, py);
                    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(p[k] / 4);
                }
            }
        }
        covered.left = std::min(covered.left, x);
        covered.top = std::min(covered.top, y);
        covered.right = std::max(covered.right, x + rw);
        covered.bottom = std::max(covered.bottom, y + rh - 1);
    }
    if (!run.instant) show_display_rect(state, covered);
}

void end_ruby(TextFloor& state, Run& run, size_t i) {
    TextWindow& w = state.text_window;
    record_page_text(state, ")");
    bool had_ruby = run.ruby_state == 2;
    int32_t pitch = w.vertical ? w.pitch_y : w.pitch_x;
    if (had_ruby) {
        if (pitch > 0) w.column += run.ruby_extra / pitch;
        (w.vertical ? run.pen_y : run.pen_x) += run.ruby_extra / 2;
    }
    std::string ruby = had_ruby ? bounded_copy(run.seg.substr(run.ruby_start, i - run.ruby_start), MaxRubyBytes) : "";
    run.ruby_state = 3;
    run.ruby_extra = 0;
    if (had_ruby) draw_ruby_text(state, run, ruby);
}

// One byte or control at `i`; moves `i` past it.
Flow step(TextFloor& state, Run& run, size_t& i) {
    TextWindow& w = state.text_window;
    TextOutputState& out = state.text_output;
    uint8_t c = run.at(i);
    switch (c) {
        case ' ':
        case '\t':
            ++i;
            return Flow::Continue;
        case '!': {
            uint8_t what = run.at(i + 1);
            if (what == 'd' || what == 'w') {
                i += 2;
                timed_wait(state, read_digits(run, i), what == 'd');
            } else if (what == 's' && run.at(i + 2) == 'd') {
                i += 3;
                w.text_speed = -1;  // the player's speed: the menu has no speed dialog of its own
            } else if (what == 's') {
                i += 2;
                w.text_speed = read_digits(run, i);
            } else {
                ++i;
            }
            return Flow::Continue;
        }
        case '#': {
            int32_t value = 0;
            size_t j = i + 1;
            for (int d = 0; d < 6 && j < run.seg.size(); ++d, ++j) value = value * 16 + hex_digit(run.at(j));
            w.text_color[0] = static_cast<uint8_t>(value >> 16);
            w.text_color[1] = static_cast<uint8_t>(value >> 8);
            w.text_color[2] = static_cast<uint8_t>(value);
            i = j;
            return Flow::Continue;
        }
        case '&': {
            ++i;
            int32_t n = read_digits(run, i);
            if (n >= 0 && n <= 255) {
                uint32_t rgb = w.setup.color_table[n];
                w.text_color[0] = static_cast<uint8_t>(rgb >> 16);
                w.text_color[1] = static_cast<uint8_t>(rgb >> 8);
                w.text_color[2] = static_cast<uint8_t>(rgb);
            }
            return Flow::Continue;
        }
        case '(':
            start_ruby(state, run, i);
            ++i;
            return Flow::Continue;
        case '/':
            if (run.ruby_state == 1) {
                record_page_text(state, "/");
                int32_t pitch = w.vertical ? w.pitch_y : w.pitch_x;
                out.ruby_base_width = run.ruby_extra + static_cast<int32_t>((i - run.ruby_start) / 2) * pitch;
                run.ruby_state = 2;
                run.ruby_start = i + 1;
                ++i;
                return Flow::Continue;
            }
            if (run.at(i + 1) != 0)
                report_error(state, "エラー", msg("表示文中の、/の次は改行文字でなければなりません。"));
            if (run.instant && run.drawn_any) show_window_rect(state);
            return Flow::Return;
        case ')':
            if (run.ruby_state == 1 || run.ruby_state == 2) {
                end_ruby(state, run, i);
            } else {
                record_page_text(state, ")");
            }
            ++i;
            return Flow::Continue;
        case '<': {
            ++i;
            int32_t id = read_digits(run, i);
            if (out.link_count < MaxTextLinks) out.links[out.link_count] = {id, run.pen_x, run.pen_y, 0};
            run.in_link = true;
            return Flow::Continue;
        }
        case '>':
            ++i;
            if (run.in_link && out.link_count < MaxTextLinks) {
                out.links[out.link_count].right = run.pen_x;
                ++out.link_count;
            }
            run.in_link = false;
            return Flow::Continue;
        case '@':
            ++i;
            return click_wait_control(state, run);
        case '\\':
            ++i;
            return page_wait_control(state, run);
        case '_':
            run.no_clickstr = true;
            ++i;
            if (run.at(i) == '@' || run.at(i) == '\\') ++i;
            return Flow::Continue;
        default:
            break;
    }
    if (run.ruby_state == 2) {
        record_page_text(state, run.seg.substr(i, std::min<size_t>(2, run.seg.size() - i)));
        i += 2;
        return Flow::Continue;
    }
    if (!draw_character(state, run, i)) return Flow::Return;
    i += 2;
    return after_character(state, run, i);
}

}  // namespace

bool unit_in_list(std::string_view list, uint8_t first, uint8_t second) {
    for (size_t j = 0; j + 1 < list.size(); j += 2)
        if (static_cast<uint8_t>(list[j]) == first && static_cast<uint8_t>(list[j + 1]) == second) return true;
    return false;
}

void draw_unit_on_display(TextFloor& state, const FontRequest& font, uint8_t first, uint8_t second, int32_t x,
                          int32_t y, const uint8_t rgb[3]) {
    TextWindow& w = state.text_window;
    if (font.height <= 0 || !screen_ready(state)) return;
    const uint8_t* cov = cell_coverage(state, font, first, second);
    Surface& display = state.screen.display;
    const BlendTable& t = blend_table();
    int32_t fw = w.font_width, fh = w.font_height;
    bool shade = w.shadow && w.setup.shade_on;
    bool side_shadow = w.shadow && !w.setup.shade_on;
    if (shade)
        for (int32_t cy = 0; cy < fh; ++cy)
            for (int32_t cx = 0; cx < fw; ++cx)
                darken_pixel(state, x + cx + w.setup.shade_dx, y + cy + w.setup.shade_dy, cov[cy * fw + cx]);
    for (int32_t cy = 0; cy < fh; ++cy) {
        int32_t py = y + cy;
        if (py < 0 || py >= display.height) continue;
        for (int32_t cx = 0; cx < fw; ++cx) {
            uint8_t c = cov[cy * fw + cx];
            int32_t px = x + cx;
            if (px >= 0 && px < display.width && c != 0) {
                uint8_t* p = surface_pixel(display, px, py);
                const uint8_t* inv = t.t[255 - c];
                for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::min(255, inv[p[k]] + t.t[rgb[2 - k]][c]));
            }
            if (side_shadow) darken_pixel(state, px + 1, py, c);
        }
    }
}

PixelRect unit_area(const TextFloor& state, int32_t x, int32_t y) {
    const TextWindow& w = state.text_window;
    bool shade = w.shadow && w.setup.shade_on;
    bool side_shadow = w.shadow && !w.setup.shade_on;
    PixelRect r{x, y, x + w.font_width - 1 + (side_shadow ? 1 : 0), y + w.font_height - 1};
    if (shade) {
        r.left = std::min(r.left, r.left + w.setup.shade_dx);
        r.top = std::min(r.top, r.top + w.setup.shade_dy);
        r.right = std::max(r.right, r.right + w.setup.shade_dx);
        r.bottom = std::max(r.bottom, r.bottom + w.setup.shade_dy);
    }
    return clip_to_screen(state, r);
}

int32_t kinsoku_hold(std::string_view text) {
    std::vector<std::pair<uint8_t, uint8_t>> units;
    for (size_t j = 0; j + 1 < text.size() && units.size() < KinsokuLookahead; j += 2)
        units.emplace_back(static_cast<uint8_t>(text[j]), static_cast<uint8_t>(text[j + 1]));
    size_t k = 0;
    while (k + 1 < units.size() && (unit_in_list(NotAtLineEnd, units[k].first, units[k].second) ||
                                    unit_in_list(NotAtLineStart, units[k + 1].first, units[k + 1].second)))
        ++k;
    return static_cast<int32_t>(k);
}

void record_page_text(TextFloor& state, std::string_view bytes) {
    TextOutputState& out = state.text_output;
    if (!out.log_recording) return;
    out.page_text.append(bytes);
    state.page_log.committed = false;
}

void commit_text_page(TextFloor& state) { commit_page(state); }

void reset_text_page(TextFloor& state) { state.text_output.page_text.clear(); }

void reset_text_output(TextFloor& state) {
    TextOutputState& out = state.text_output;
    out.link_count = 0;
    out.text_subroutine_pending = false;
    out.wait_at_line_end = false;
    out.page_text.clear();
}

namespace {

void record_segment(TextFloor& state, std::string_view segment) {
    TextOutputState& out = state.text_output;
    if (!state.app.keep_transcript) return;
    out.transcript.emplace_back(segment);
    out.transcript_bytes += segment.size();
    while (out.transcript.size() > 1 &&
           (out.transcript.size() > TranscriptLimit || out.transcript_bytes > TranscriptByteLimit)) {
        out.transcript_bytes -= out.transcript.front().size();
        out.transcript.pop_front();
        ++out.transcript_dropped;
    }
}

}  // namespace

void output_text(TextFloor& state, std::string_view segment) {
    settle_save_point(state);
    TextOutputState& out = state.text_output;
    TextWindow& w = state.text_window;
    record_segment(state, segment);
    // The segment ends at its first NUL, as the script's text does.
    size_t nul = segment.find('\0');
    if (nul != std::string_view::npos) segment = segment.substr(0, nul);

    Run run;
    run.seg = segment;
    // The offsets belong to this segment only.
    run.offsets = std::move(out.segment_offsets);
    out.segment_offsets.clear();
    run.ruby_w = w.setup.ruby_width == -1 ? w.font_width / 2 : w.setup.ruby_width;
    run.ruby_h = w.setup.ruby_height == -1 ? w.font_height / 2 : w.setup.ruby_height;
    if (w.column == 0 && w.line == 0) w.vertical = w.vertical_setting != 0;
    out.wait_at_line_end = false;
    out.chars_in_segment = static_cast<int32_t>(segment.size() / 2);
    pen_position(state, w.column, w.line, run.pen_x, run.pen_y);
    PixelRect r = window_rect_on_screen(state, 0);
    if (rect_empty(r)) return;
    ensure_text_layers(state);
    if (!w.window_shown) show_window(state);
    run.font = font_for_page(state);
    run.instant = character_delay(state, w.text_speed) == 0;

    size_t i = 0;
    while (i < segment.size())
        if (step(state, run, i) == Flow::Return) return;
    if (!run.page_cleared && w.column != 0) new_line(state);
    if (run.instant && run.drawn_any) show_window_rect(state);
}

}  // namespace kaleid
