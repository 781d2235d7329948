/*
 * Paints the bars and numbers of GaugeState into the compose surface while an area of the screen
 * is rebuilt. compose_gauges draws the bars first, so numbers lie on top of them, and both kinds
 * are cut to the area, whose right and bottom edges are inclusive. A slot with x at -1 is unused.
 * Colours are stored with red in the low byte and are turned into 0xRRGGBB just before drawing.
 */
#include "graphics/gauges.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "graphics/blend.h"
#include "graphics/floor.h"
#include "platform/fonts.h"

namespace kaleid {
namespace {

// 32 MiB, the limit draw_number checks before it allocates its glyph pictures.
constexpr int64_t MaxNumberGlyphBytes = int64_t{32} << 20;

// Saturates instead of wrapping, so a coordinate far outside stays on its own side.
int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A coarse test in 64 bits, where position plus size cannot overflow. A rectangle that ends
// exactly at clip.left still passes; the exact cut is made by the drawing code.
bool touches(int64_t x, int64_t y, int64_t w, int64_t h, const ClipRect& clip) {
    return x + w >= clip.left && y + h >= clip.top && x <= clip.right && y <= clip.bottom;
}

// Swaps the outer bytes and drops the top one: 0x0000FF, red here, becomes 0xFF0000.
uint32_t rgb_of_colorref(int32_t c) {
    const auto v = static_cast<uint32_t>(c);
    return (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

void compose_bar(const Bar& bar, Surface& target, const ClipRect& clip) {
    if (bar.x == -1 || !touches(bar.x, bar.y, bar.width, bar.height, clip)) return;
    const int64_t filled = bar_filled_width(bar);
    if (filled <= 0) return;
    // Kept within the area being recomposed; the fill clips to the picture too.
    const int64_t l = std::max<int64_t>(bar.x, clip.left), t = std::max<int64_t>(bar.y, clip.top);
    // The clip edge is inclusive but the fill's end is exclusive, hence the 1: a clip.right of 639
    // allows filling up to 640.
    const int64_t r = std::min<int64_t>(int64_t{bar.x} + filled, int64_t{clip.right} + 1);
    const int64_t b = std::min<int64_t>(int64_t{bar.y} + bar.height, int64_t{clip.bottom} + 1);
    if (l >= r || t >= b) return;
    surface_fill_rect(target, clamp32(l), clamp32(t), clamp32(r), clamp32(b), rgb_of_colorref(bar.colour));
}

// The text is drawn at three times its size and each output pixel takes the
// 1 2 1 / 2 4 2 / 1 2 1 weighted coverage of its 3 × 3 block.
void draw_number(const NumberDisplay& number, Surface& target, const ClipRect& clip) {
    const int32_t dw = number.digit_width, h = number.height;
    // Checked in 64 bits before the tripled sizes are computed as 32-bit values below.
    if (dw <= 0 || h <= 0 || int64_t{dw} * 3 > MaxSurfaceSide || int64_t{h} * 3 > MaxSurfaceSide) return;
    char text[16];
    // Pads to three places on the left, so 7 takes two blank cells and one digit. The longest
    // value, -2147483648, has 11 characters and fits the buffer.
    const int n = std::snprintf(text, sizeof text, "%3d", number.value);
    if (n <= 0) return;
    const int64_t out_w = int64_t{n} * dw;
    // Only the columns that land inside the clip need their glyphs.
    const int64_t first = std::max<int64_t>(0, clip.left - int64_t{number.x});
    // Both ends are inclusive and relative to the number. With x 630, clip.right 639 and three
    // digits of 16, last is min(47, 9) = 9.
    const int64_t last = std::min<int64_t>(out_w - 1, int64_t{clip.right} - number.x);
    const int64_t top = std::max<int64_t>(0, clip.top - int64_t{number.y});
    const int64_t bottom = std::min<int64_t>(h - 1, int64_t{clip.bottom} - number.y);
    if (first > last || top > bottom) return;

    const int32_t gw = 3 * dw, gh = 3 * h;
    // Digits too large for any screen are not drawn rather than rendered into
    // huge glyph pictures.
    if (int64_t{n + 1} * gw * gh > MaxNumberGlyphBytes) return;
    std::vector<uint8_t> glyphs(static_cast<size_t>(n) * gw * gh, 0), pair(static_cast<size_t>(2 * gw) * gh);
    // ＭＳ ゴシック
    FontRequest font{"\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e", gh, gw, false, false};
    GlyphSource& source = glyph_source();
    for (int i = 0; i < n; ++i) {
        // One single-byte character in the left half of a two-character unit.
        if ((i + 1) * dw <= first || i * int64_t{dw} > last) continue;
        const uint8_t bytes[2] = {static_cast<uint8_t>(text[i]), ' '};
        // The buffer is reused for each digit, so the coverage of the previous one is cleared
        // first.
        std::fill(pair.begin(), pair.end(), uint8_t{0});
        source.render_unit(font, bytes, pair.data(), 2 * gw, gh);
        // Copies the left half into one picture n digits wide, whose rows run across all digits;
        // the sampling below can then index it by column without knowing the digit.
        for (int32_t y = 0; y < gh; ++y)
            std::copy_n(&pair[static_cast<size_t>(y) * 2 * gw], gw,
                        &glyphs[(static_cast<size_t>(y) * n + i) * gw]);
    }
    const BlendTable& T = blend_table();
    const uint32_t rgb = rgb_of_colorref(number.colour);
    // Blue, green, red, the byte order of a 24-bit pixel.
    const uint8_t colour[3] = {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                               static_cast<uint8_t>(rgb >> 16)};
    const int64_t row_bytes = int64_t{n} * gw;
    static constexpr int Weights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
    for (int64_t oy = top; oy <= bottom; ++oy) {
        const int64_t ty = number.y + oy;
        if (ty < 0 || ty >= target.height) continue;
        for (int64_t ox = first; ox <= last; ++ox) {
            const int64_t tx = number.x + ox;
            if (tx < 0 || tx >= target.width) continue;
            uint32_t sum = 0;
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    sum += Weights[dy][dx] *
                           uint32_t{glyphs[static_cast<size_t>((oy * 3 + dy) * row_bytes + ox * 3 + dx)]};
            // The weights add up to 16, so a block fully covered at 255 gives 4080 / 16 = 255.
            // Without any coverage the pixel is left alone.
            const uint32_t k = std::min<uint32_t>(255, sum / 16);
            if (k == 0) continue;
            uint8_t* p = surface_pixel(target, static_cast<int32_t>(tx), static_cast<int32_t>(ty));
            // Mixes in place: the old byte weighs 255 - k, the number's colour k.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(std::min(255, T.t[p[c]][255 - k] + T.t[colour[c]][k]));
        }
    }
}

}  // namespace

// The inverse of rgb_of_colorref for the low 24 bits; the same swap of red and blue.
int32_t colorref_of(int32_t rgb) {
    const auto v = static_cast<uint32_t>(rgb);
    return static_cast<int32_t>((v >> 16 & 0xFF) | (v & 0xFF00) | (v & 0xFF) << 16);
}

// Multiplies before dividing, in 64 bits, so small values keep their share: width 200 at 1 of 3
// gives 66. A maximum of 0 counts as an empty bar and avoids the division.
int64_t bar_filled_width(const Bar& bar) {
    if (bar.maximum == 0) return 0;
    return int64_t{bar.width} * bar.value / bar.maximum;
}

void compose_gauges(GraphicsFloor& state, const ClipRect& area) {
    Surface& target = state.screen.compose;
    // draw_number writes three bytes per pixel, so any other depth is refused here.
    if (!surface_has_image(target) || target.bit_count != 24) return;
    for (const Bar& bar : state.gauges.bars) compose_bar(bar, target, area);
    for (const NumberDisplay& number : state.gauges.numbers) {
        if (number.x == -1 || !touches(number.x, number.y, int64_t{4} * number.digit_width, number.height, area))
            continue;
        draw_number(number, target, area);
    }
}

// Only x is reset; the other fields keep their old values, so a slot put back in use needs them
// set again.
void reset_gauges(GaugeState& gauges) {
    for (Bar& bar : gauges.bars) bar.x = -1;
    for (NumberDisplay& number : gauges.numbers) number.x = -1;
}

}  // namespace kaleid
