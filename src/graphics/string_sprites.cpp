/*
 * Turns a text into a row of picture cells, one per colour, each a colour half beside its mask
 * half. string_sprite_layout settles font, style and size from the byte count;
 * render_string_sprite then takes that layout, has the text split into units and each unit's
 * coverage made once. The same units go through draw_text onto a one-byte mask canvas and a fresh
 * three-byte canvas per colour, so both halves share one geometry. The canvases run top-down, and
 * rows take the Surface's bottom-up order only when they are copied into it.
 */
#include "graphics/string_sprites.h"

#include <algorithm>
#include <cstring>

#include "graphics/blend.h"
#include "graphics/coverage.h"
#include "platform/fonts.h"

namespace kaleid {
namespace {

// Glyphs larger than this are not drawn: the box at three times their size
// would be larger than any picture the engine makes.
constexpr int32_t MaxGlyphSide = 512;

// Saturates instead of wrapping, so an oversized width stays huge and is refused by the size
// check, and a negative one stays negative.
int32_t clamp_side(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// One unit's coverage at its place, char_width × height.
struct PlacedUnit {
    int32_t x = 0;
    std::vector<uint8_t> coverage;
};

// A w × h picture being drawn: blue, green, red per pixel, or one byte.
struct Canvas {
    int32_t width = 0, height = 0, channels = 3;
    std::vector<uint8_t> bytes;
    // Checks no bounds: the drawing loops ask inside() first, and the row copies at the end pass
    // only rows of the canvas.
    uint8_t* at(int32_t x, int32_t y) { return &bytes[(static_cast<size_t>(y) * width + x) * channels]; }
    bool inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The text lands: min(255, T[d][255 − k] + T[colour][k]) channel by channel.
void lay_unit(Canvas& canvas, const PlacedUnit& unit, int32_t w, int32_t h, int32_t ox, int32_t oy,
              const uint8_t colour[3]) {
    const BlendTable& t = blend_table();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t k = unit.coverage[static_cast<size_t>(y) * w + x];
            const int32_t px = unit.x + x + ox, py = y + oy;
            // Clipping is per pixel because place_units tests only a unit's left edge; its right
            // part, or an offset copy of it, may leave the canvas.
            if (k == 0 || !canvas.inside(px, py)) continue;
            uint8_t* d = canvas.at(px, py);
            // On the one-channel mask this reads only colour[0].
            for (int32_t c = 0; c < canvas.channels; ++c)
                d[c] = static_cast<uint8_t>(std::min(255, t.t[d[c]][255 - k] + t.t[colour[c]][k]));
        }
}

// Each covered pixel darkens the one at the shadow's offset.
void cast_shadow(Canvas& canvas, const PlacedUnit& unit, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    const BlendTable& t = blend_table();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t k = unit.coverage[static_cast<size_t>(y) * w + x];
            const int32_t px = unit.x + x + dx, py = y + dy;
            if (k == 0 || !canvas.inside(px, py)) continue;
            uint8_t* d = canvas.at(px, py);
            // Only the fading half of lay_unit's formula: the pixel loses by the coverage and no
            // colour is added.
            for (int32_t c = 0; c < canvas.channels; ++c) d[c] = t.t[d[c]][255 - k];
        }
}

// The coverage of one unit: smooth units drawn at three times and reduced,
// the others drawn at their size.
std::vector<uint8_t> unit_coverage(const StringSpriteLayout& layout, const uint8_t bytes[2], GlyphSource& glyphs) {
    const int32_t w = layout.char_width, h = layout.height;
    std::vector<uint8_t> cell(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    FontRequest font;
    font.face_sjis = layout.face;
    font.bold = layout.heavy;
    if (layout.style != StringStyle::Smooth) {
        font.height = h;
        // FontRequest takes the width of a single byte, half the two-byte cell; an odd width
        // rounds down, 25 giving 12.
        font.width = w / 2;
        glyphs.render_unit(font, bytes, cell.data(), w, h);
        return cell;
    }
    // place_units lets through sides of 1 to 512 only, so the tripled box is at most 1536 × 1536
    // and these products fit.
    const int32_t bw = 3 * w, bh = 3 * h;
    font.height = bh;
    font.width = bw / 2;
    std::vector<uint8_t> box(static_cast<size_t>(bw) * static_cast<size_t>(bh), 0);
    glyphs.render_unit(font, bytes, box.data(), bw, bh);
    if (layout.double_draw) {
        std::vector<uint8_t> second(box.size(), 0);
        glyphs.render_unit(font, bytes, second.data(), bw, bh);
        for (int32_t y = 0; y < bh; ++y) {
            uint8_t* first = box.data() + static_cast<size_t>(y) * bw;
            const uint8_t* again = second.data() + static_cast<size_t>(y) * bw;
            // The second drawing is merged one box pixel to the right, a third of a final pixel,
            // taking the stronger coverage. Column 0 has no left neighbour and stays as it was.
            for (int32_t x = bw - 1; x >= 1; --x) first[x] = std::max(first[x], again[x - 1]);
        }
    }
    reduce_coverage(box.data(), bw, cell.data(), w, h);
    return cell;
}

// Blanks and tabs take no room; every other byte starts a two-byte unit. A
// last single byte is a unit of its own, half a cell wide.
std::vector<PlacedUnit> place_units(const StringSpriteLayout& layout, std::string_view text, GlyphSource& glyphs) {
    std::vector<PlacedUnit> units;
    if (layout.char_width <= 0 || layout.height <= 0 || layout.char_width > MaxGlyphSide ||
        layout.height > MaxGlyphSide)
        return units;
    // 64 bits wide, so adding a pitch cannot overflow; the test against layout.width below also
    // makes the narrowing cast fit.
    int64_t x = 0;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<uint8_t>(text[i]);
        // A blank is skipped only where a unit would start. "ab c" gives "ab" and then "c" with a
        // zero byte, while "a bc" gives "a" with the blank, then "bc".
        if (b == ' ' || b == '\t') {
            ++i;
            continue;
        }
        const uint8_t bytes[2] = {b, i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : uint8_t{0}};
        if (x >= layout.width) break;
        units.push_back({static_cast<int32_t>(x), unit_coverage(layout, bytes, glyphs)});
        x += layout.pitch;
        i += 2;
        // A pitch below zero would walk back over the picture for ever.
        if (x < 0) break;
    }
    return units;
}

// One pass over the text in one colour: the shadow first, then the text.
void draw_text(Canvas& canvas, const StringSpriteLayout& layout, const std::vector<PlacedUnit>& units,
               const uint8_t colour[3]) {
    static const uint8_t black[3] = {0, 0, 0};
    const int32_t w = layout.char_width, h = layout.height;
    // Units are finished one after another, so a later unit's shadow or outline can fall on the
    // text of the one before it.
    for (const PlacedUnit& unit : units) {
        switch (layout.style) {
            case StringStyle::Plain:
                lay_unit(canvas, unit, w, h, 0, 0, colour);
                break;
            case StringStyle::Outlined:
                // The text itself sits at (1, 1); these four black copies lie one pixel above,
                // left, right and below it. That is why the layout adds 2 to both sides for this
                // style.
                for (auto [ox, oy] : {std::pair{1, 0}, {0, 1}, {2, 1}, {1, 2}}) lay_unit(canvas, unit, w, h, ox, oy, black);
                lay_unit(canvas, unit, w, h, 1, 1, colour);
                break;
            default:
                if (layout.shadow) cast_shadow(canvas, unit, w, h, layout.shadow_dx, layout.shadow_dy);
                lay_unit(canvas, unit, w, h, 0, 0, colour);
                break;
        }
    }
}

}  // namespace

StringSpriteLayout string_sprite_layout(const SpriteFont& sprite_font, const WindowFontFacts& window,
                                        const StringSpriteTag& tag, size_t text_bytes) {
    StringSpriteLayout l;
    // Width -1 marks a sprite font that was never set; the window's font then stands in, even for
    // the face of a tag with its own font block.
    const bool has_sprite_font = sprite_font.width != -1;
    l.heavy = window.bold;
    // With the count capped at INT32_MAX, its product with a 32-bit pitch stays within 64 bits.
    const int64_t n = static_cast<int64_t>(std::min<size_t>(text_bytes, INT32_MAX));
    int64_t w = 0;
    if (tag.has_font) {
        l.face = has_sprite_font ? sprite_font.face : window.face;
        l.char_width = tag.font_width;
        l.height = tag.font_height;
        l.pitch = tag.pitch;
        l.double_draw = window.bold;
        l.shadow = window.shadow;
        l.style = tag.style == 1 ? StringStyle::Plain : tag.style == 2 ? StringStyle::Outlined : StringStyle::Smooth;
        // Two bytes make one unit. Six bytes at pitch 20 give 60; with a font width of 24 the last
        // glyph reaches 4 pixels past its advance, so the next line makes it 64.
        w = n * tag.pitch / 2;
        if (tag.pitch < tag.font_width) w += int64_t{tag.font_width} - tag.pitch;
    } else if (has_sprite_font) {
        l.face = sprite_font.face;
        l.char_width = sprite_font.width;
        l.height = sprite_font.height;
        l.pitch = sprite_font.pitch_x;
        l.double_draw = sprite_font.bold;
        l.shadow = sprite_font.shadow;
        l.style = StringStyle::Smooth;
        w = n * sprite_font.pitch_x / 2;
    } else {
        l.face = window.face;
        l.char_width = window.width;
        l.height = window.height;
        l.pitch = window.pitch_x;
        l.double_draw = window.bold;
        l.shadow = window.shadow;
        // Plain text is drawn without a shadow, although the window's shadow setting still adds
        // room for one below.
        l.style = StringStyle::Plain;
        w = n * window.pitch_x / 2;
    }
    int64_t h = l.height;
    if (window.shade_on) {
        l.shadow_dx = window.shade_dx;
        l.shadow_dy = window.shade_dy;
    }
    // The room for the shadow follows the text window's shadow setting.
    if (window.shadow) {
        if (window.shade_on) {
            w += window.shade_dx;
            h += window.shade_dy;
        } else {
            // Without a shade offset the layout keeps its default shadow of (1, 0), which needs
            // one more column and no row.
            w += 1;
        }
    }
    if (l.style == StringStyle::Outlined) {
        w += 2;
        h += 2;
    }
    l.width = clamp_side(w);
    l.picture_height = clamp_side(h);
    return l;
}

void render_string_sprite(Surface& s, const StringSpriteLayout& layout, const std::vector<uint32_t>& colours,
                          std::string_view text, GlyphSource& glyphs) {
    const int32_t w = layout.width, h = layout.picture_height;
    const int64_t cells = static_cast<int64_t>(colours.size());
    // The product is checked in 64 bits before anything is narrowed; past this line the full width
    // is at most MaxSurfaceSide, so the 32-bit casts below hold.
    if (w <= 0 || h <= 0 || cells == 0 || !surface_size_allowed(2 * int64_t{w} * cells, h, 24)) return;
    if (!dib_create(s, static_cast<int32_t>(2 * w * cells), h, 24)) return;
    // Coverage does not depend on the colour, so one set of units serves the mask and every cell.
    const std::vector<PlacedUnit> units = place_units(layout, text, glyphs);

    // The mask starts at 255 and is drawn in black: untouched pixels stay 255, and text, outline
    // and shadow bring it down.
    Canvas mask{w, h, 1, std::vector<uint8_t>(static_cast<size_t>(w) * h, 255)};
    static const uint8_t black[3] = {0, 0, 0};
    draw_text(mask, layout, units, black);
    for (int64_t k = 0; k < cells; ++k) {
        // Taken low byte first to match the canvas order of blue, green, red: 0xFF8000 becomes
        // 0x00, 0x80, 0xFF.
        const uint32_t rgb = colours[static_cast<size_t>(k)];
        const uint8_t colour[3] = {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                                   static_cast<uint8_t>(rgb >> 16)};
        // Starting from black leaves each pixel holding just the colour its coverage let through,
        // which is what makes the half premultiplied.
        Canvas paint{w, h, 3, std::vector<uint8_t>(static_cast<size_t>(w) * h * 3, 0)};
        draw_text(paint, layout, units, colour);
        // With w = 64, cell 1 has its colour half at x = 128 and its mask half at x = 192.
        const int32_t left = static_cast<int32_t>(2 * w * k);
        // Copied row by row, since the Surface's rows run bottom-up and may carry padding that the
        // canvases lack.
        for (int32_t y = 0; y < h; ++y) {
            std::memcpy(surface_pixel(s, left, y), paint.at(0, y), static_cast<size_t>(w) * 3);
            uint8_t* m = surface_pixel(s, left + w, y);
            const uint8_t* from = mask.at(0, y);
            for (int32_t x = 0; x < w; ++x, m += 3) m[0] = m[1] = m[2] = from[x];
        }
    }
}

}  // namespace kaleid
