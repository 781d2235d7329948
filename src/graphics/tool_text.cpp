/*
 * Draws a line of Shift_JIS text in one flat colour. draw_tool_text splits the bytes into units
 * and moves x along; draw_tool_unit has the glyph source render each one and turns its coverage
 * into painted or untouched pixels.
 */
#include "graphics/tool_text.h"

#include <vector>

namespace kaleid {
namespace {

bool is_lead_byte(uint8_t c) {
    // Bytes 0xA0 to 0xDF between the ranges are not lead bytes; the half-width katakana lie there.
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace

void draw_tool_unit(Surface& picture, const FontRequest& font, uint8_t first, uint8_t second,
                    int32_t x, int32_t y, uint32_t rgb) {
    const int32_t box_width = 2 * font.width, box_height = font.height;
    // Also keeps the buffer size below from being made of a zero or negative side.
    if (box_width <= 0 || box_height <= 0 || picture.bit_count != 24) return;
    std::vector<uint8_t> coverage(static_cast<size_t>(box_width) * static_cast<size_t>(box_height),
                                  0);
    const uint8_t unit[2] = {first, second};
    glyph_source().render_unit(font, unit, coverage.data(), box_width, box_height);
    const uint8_t b = rgb & 0xFF, g = (rgb >> 8) & 0xFF, r = (rgb >> 16) & 0xFF;
    for (int32_t row = 0; row < box_height; ++row) {
        const int32_t py = y + row;
        if (py < 0 || py >= picture.height) continue;
        const uint8_t* c = &coverage[static_cast<size_t>(row) * static_cast<size_t>(box_width)];
        for (int32_t col = 0; col < box_width; ++col) {
            const int32_t px = x + col;
            // Coverage of 128 or more paints the full colour, less paints nothing, so edges stay
            // hard.
            if (c[col] < 128 || px < 0 || px >= picture.width) continue;
            uint8_t* p = surface_pixel(picture, px, py);
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
}

void draw_tool_text(Surface& picture, const FontRequest& font, std::string_view text, int32_t x,
                    int32_t y, uint32_t rgb) {
    // The glyph source draws units of two bytes: a single-byte character
    // goes with its single-byte neighbour, or alone beside a blank.
    for (size_t i = 0; i < text.size();) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        const bool has_next = i + 1 < text.size();
        const uint8_t next = has_next ? static_cast<uint8_t>(text[i + 1]) : ' ';
        // A two-byte character cut off at the end of the text is dropped.
        if (is_lead_byte(c) && !has_next) break;
        // A single byte before a lead byte goes alone, so the following character stays whole: 41
        // 82 A0 is drawn as 41 with a blank, then 82 A0 one font.width further on.
        const bool pair = is_lead_byte(c) || (has_next && !is_lead_byte(next));
        draw_tool_unit(picture, font, c, pair ? next : ' ', x, y, rgb);
        x += pair ? 2 * font.width : font.width;
        i += pair ? 2 : 1;
        if (x >= picture.width) break;
    }
}

}  // namespace kaleid
