// String sprites: a picture made from text (the ":s" tag), one cell per
// colour, each an alpha cell whose colour half already carries the text's
// coverage (premultiplied). The text is drawn through the platform's glyph
// source at three times its size and reduced, like typed text, or plainly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/image_tags.h"
#include "graphics/surface.h"

namespace kaleid {

class GlyphSource;

// spfont: the font of string sprites without a font block; width -1: none set.
struct SpriteFont {
    std::string face;  // Shift_JIS
    int32_t width = -1, height = 0;
    int32_t pitch_x = 0, pitch_y = 0;  // width and height plus the spacings
    bool bold = false;
    bool shadow = false;
};

// The text window's font and shadow settings, as string sprites borrow them.
struct WindowFontFacts {
    std::string face = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
    int32_t width = 26, height = 26, pitch_x = 26;
    bool bold = true;
    bool shadow = true;
    bool shade_on = false;  // shadedistance gave the offset below
    int32_t shade_dx = 0, shade_dy = 0;
};

enum class StringStyle : int32_t { Smooth = 0, Plain = 1, Outlined = 2 };

// Everything the picture's size and drawing follow from.
struct StringSpriteLayout {
    std::string face;
    int32_t char_width = 0;  // a two-byte character's width; a single byte takes half
    int32_t height = 0;
    int32_t pitch = 0;         // advance of one two-byte unit
    bool heavy = false;        // weight 700 (the text window's bold setting)
    bool double_draw = false;  // the font in use is bold: drawn again one glyph pixel right
    bool shadow = false;       // the font in use casts a shadow (smooth style only)
    int32_t shadow_dx = 1, shadow_dy = 0;
    StringStyle style = StringStyle::Smooth;
    int32_t width = 0;  // one colour half
    int32_t picture_height = 0;
};

// The font, style and size of a string sprite of `text_bytes` bytes: the
// tag's font block, else the sprite font, else the text window's font.
StringSpriteLayout string_sprite_layout(const SpriteFont& sprite_font, const WindowFontFacts& window,
                                        const StringSpriteTag& tag, size_t text_bytes);

// Makes the Surface's bitmap: 2 × width per colour, the colour half of cell k
// at 2 × width × k and the mask half beside it. The Surface's other fields
// are left as they are. A size that cannot be made leaves no bitmap.
void render_string_sprite(Surface& surface, const StringSpriteLayout& layout, const std::vector<uint32_t>& colours,
                          std::string_view text, GlyphSource& glyphs);

}  // namespace kaleid
