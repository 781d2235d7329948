// Characters as coverage: a face found by its Shift_JIS name, one two-byte unit
// rendered at three times the cell size, white (255) on black (0), for the text
// code to reduce 3 × 3 into anti-aliased cells. Monochrome on purpose: the
// reduction is the anti-aliasing, so the same text looks the same everywhere.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kaleid {

// The font the engine asks for, in the terms of a Windows logical font.
struct FontRequest {
    std::string face_sjis;  // a leading "@" selects the vertical forms of full-width characters
    int32_t height = 0;     // cell height in pixels, internal leading included; <= 0 draws nothing
    int32_t width = 0;      // average character width: a half-width character is this wide,
                            // a full-width one twice; 0 keeps the face's own proportions
    bool bold = false;      // weight 700
    bool vertical = false;  // the run goes down the box and the glyphs' tops face right
                            // (escapement -900); with "@" full-width characters stand upright
};

class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    // Draws one unit, `bytes[0]` `bytes[1]`: a Shift_JIS character, or two
    // single-byte characters side by side, into `coverage`, exactly width × height
    // bytes, row-major from the top. Every byte is written 0 or 255; nothing
    // outside the box is touched. A box of width or height <= 0 is left alone;
    // bytes that are not a character draw nothing.
    //
    // Horizontally the top of the font's cell is row 0 and the unit starts at
    // column 0. Vertically the cell lies across the box, its top at column
    // `font.height` (the box's right edge when the box is the cell), and the unit
    // runs downwards from row 0.
    virtual void render_unit(const FontRequest& font, const uint8_t bytes[2], uint8_t* coverage,
                             int32_t width, int32_t height) = 0;
};

// The source the engine draws with: FreeType unless a test put another in place.
// Sources keep caches and are used from the interpreter thread only.
GlyphSource& glyph_source();
// nullptr restores the FreeType source. The caller keeps ownership.
void set_glyph_source_for_tests(GlyphSource* source);

// A FreeType source of its own, with empty caches (measurements, tests).
std::unique_ptr<GlyphSource> make_freetype_glyph_source();

// Pixels that tests can predict without a font. Each character fills its cell
// inset by one pixel: a two-byte character the whole box, each of two
// single-byte characters its half (left and right, or top and bottom when
// vertical; the first half is width / 2 or height / 2 wide). Bold takes the
// inset away on the right. Blanks (0x20, 0x81 0x40), control bytes, NUL and
// bytes that are not Shift_JIS draw nothing. The font's face and size are
// ignored: only the box counts.
class SyntheticGlyphSource : public GlyphSource {
public:
    void render_unit(const FontRequest& font, const uint8_t bytes[2], uint8_t* coverage,
                     int32_t width, int32_t height) override;
};

// The family (UTF-8) that a face name opens, "" when no Japanese font can be
// found at all. The Windows Japanese faces map onto their IPA counterparts;
// other names go to fontconfig, asked for Japanese coverage.
std::string font_family_for(std::string_view face_sjis);

// Installed Japanese families whose characters share one or two widths, for the
// player's font menu: Shift_JIS names, Japanese ones where a font has them, sorted.
std::vector<std::string> fixed_pitch_japanese_families();

// For measurements only: the face opened and sized once, then each character
// loaded and rendered monochrome by FreeType with nothing kept between calls.
class BareGlyphRenderer {
public:
    BareGlyphRenderer(std::string_view face_sjis, int32_t pixel_height);
    ~BareGlyphRenderer();
    BareGlyphRenderer(const BareGlyphRenderer&) = delete;
    BareGlyphRenderer& operator=(const BareGlyphRenderer&) = delete;
    bool ok() const;
    // Returns the bytes of the bitmap produced, so that the work stays observable.
    int64_t render(uint32_t code_point);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kaleid
