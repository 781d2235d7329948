/*
 * Draws a block of text into one alpha picture that repeats it once per colour. render_log_picture
 * sizes the cells from the window's columns and lines, then renders each line as a strip of its
 * own and copies that strip's cells into place. Colour and mask lie side by side in both strip and
 * picture, so each cell takes two copies.
 */
#include "text/log_sprites.h"

#include <algorithm>
#include <string>

#include "graphics/string_sprites.h"
#include "graphics/surface.h"
#include "graphics/text_window_link.h"
#include "platform/fonts.h"
#include "text/floor.h"
#include "text/text_window.h"

namespace kaleid {

namespace {

// "(base/ruby)" becomes "base": the sprite has no room above its lines.
std::string ruby_bases(std::string_view line) {
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        size_t slash = line.find('/', i + 1), close = line.find(')', i + 1);
        // The slash must come before the closing bracket: "x(ab/cd)y" becomes "xaby", while
        // "(a)b/c" has its first slash too late and is copied as it stands.
        if (line[i] == '(' && slash != std::string_view::npos && close != std::string_view::npos && slash < close) {
            out.append(line.substr(i + 1, slash - i - 1));
            i = close + 1;
            continue;
        }
        out.push_back(line[i]);
        ++i;
    }
    return out;
}

}  // namespace

LogSpriteFont window_log_font(const TextFloor& state) {
    const TextWindow& w = state.text_window;
    return {w.font_width, w.font_height, w.pitch_x, w.pitch_y};
}

void render_log_picture(TextFloor& state, Surface& picture, std::string_view text, const LogSpriteFont& font,
                        const std::vector<uint32_t>& colours) {
    const TextWindow& w = state.text_window;
    // Sizes are worked out in 64 bits and checked before they are narrowed. With 20 columns at
    // pitch 26 a cell is 522 wide, and three colours need 2 * 522 * 3 = 3132 pixels.
    const int64_t cell_w = int64_t{w.columns} * font.pitch_x + 2, cell_h = int64_t{w.lines} * font.pitch_y + 2;
    const int64_t cells = static_cast<int64_t>(colours.size());
    surface_reset(picture);
    if (cell_w <= 0 || cell_h <= 0 || cells == 0 || !surface_size_allowed(2 * cell_w * cells, cell_h, 24)) return;
    if (!dib_create(picture, static_cast<int32_t>(2 * cell_w * cells), static_cast<int32_t>(cell_h), 24)) return;
    const int32_t cw = static_cast<int32_t>(cell_w), ch = static_cast<int32_t>(cell_h);
    // The right half of each cell is the mask. It starts white and stays so wherever no strip is
    // copied, which leaves those pixels without text.
    for (int64_t k = 0; k < cells; ++k)
        surface_fill_rect(picture, static_cast<int32_t>(2 * cell_w * k) + cw, 0,
                          static_cast<int32_t>(2 * cell_w * (k + 1)), ch, 0xFFFFFF);

    WindowFontFacts facts = text_window_font(state);
    facts.width = font.width;
    facts.height = font.height;
    facts.pitch_x = font.pitch_x;
    size_t start = 0;
    for (int32_t line = 0; start <= text.size(); ++line) {
        size_t end = std::min(text.find('\n', start), text.size());
        const int32_t top = line * font.pitch_y;
        // With no positive line pitch every line would land on the same rows, so the first one
        // alone is drawn.
        if (top >= ch || (font.pitch_y <= 0 && line > 0)) break;
        std::string bytes = ruby_bases(text.substr(start, end - start));
        start = end + 1;
        if (bytes.empty()) continue;
        Surface strip;
        StringSpriteLayout layout = string_sprite_layout(SpriteFont{}, facts, StringSpriteTag{}, bytes.size());
        render_string_sprite(strip, layout, colours, bytes, glyph_source());
        if (strip.bit_count == 0) continue;
        // A strip's cells are as wide as its own line, not as the picture's cells. With lw 104 and
        // cell_w 522, colour 1 is copied from 208 to 1044, and its mask from 312 to 1566.
        const int32_t lw = layout.width;
        const int32_t wide = std::min(lw, cw) - 1, high = std::min(strip.height, ch - top) - 1;
        for (int64_t k = 0; k < cells; ++k) {
            const int32_t from = static_cast<int32_t>(2 * lw * k), to = static_cast<int32_t>(2 * cell_w * k);
            copy_surface_area(strip, picture, {from, 0, from + wide, high}, to, top);
            copy_surface_area(strip, picture, {from + lw, 0, from + lw + wide, high}, to + cw, top);
        }
    }
    picture.cells = static_cast<int32_t>(cells);
    picture.mode = TransparencyMode::Alpha;
    picture.premultiplied = true;
}

}  // namespace kaleid
