// A picture in the layout of a Windows device-independent bitmap: bottom-up
// rows, each padded to a multiple of 4 bytes, 24-bit pixels stored blue, green,
// red (or 8-bit palette indices). BMP files, plug-ins and several effects see
// this layout, so it is the real storage. Beside the bitmap a Surface carries
// how it is drawn: the tag it came from, its transparency mode, a global alpha
// and its cells (horizontal animation frames) with their timing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace kaleid {

enum class TransparencyMode : int32_t {
    LeftUp = 0,
    Alpha = 1,
    ColorKey = 2,
    Copy = 3,
    RightUp = 4
};
enum class AnimMode : int32_t { Loop = 0, Once = 1, BackAndForth = 2, Still = 3 };

// Left, top, right, bottom, all inclusive.
using ClipRect = PixelRect;

inline bool rect_empty(const PixelRect& r) { return r.right < r.left || r.bottom < r.top; }
PixelRect intersect_rects(const PixelRect& a, const PixelRect& b);
// The parts of a outside b, as up to four rectangles appended to `out`.
void subtract_rect(const PixelRect& a, const PixelRect& b, std::vector<PixelRect>& out);

// The longest tag a Surface keeps, without its terminating NUL.
constexpr size_t MaxTagLength = 511;
// The cell delay of pictures that never animate.
constexpr int32_t StillCellDelay = 16777215;

struct Surface {
    std::string name;        // the image tag it was loaded from; empty once drawn on
    int64_t anim_start = 0;  // clock at load or at the last cell change
    int32_t anim_direction = 1;
    int32_t key_red = 0, key_green = 0, key_blue = 0;  // colorkey of 24-bit pictures
    int32_t key_index = 0;                             // colorkey of 8-bit pictures

    // The bitmap. Loaded pictures are 24-bit or 8-bit; other depths are
    // converted when they are read.
    int32_t width = 0;
    int32_t height = 0;
    int32_t bit_count = 0;         // 0 while there is no picture
    int32_t stride = 0;            // bytes per row
    int32_t palette_count = 0;     // 256 for 8-bit pictures, 0 for 24-bit
    std::vector<uint8_t> palette;  // palette_count entries of blue, green, red, 0
    std::vector<uint8_t> pixels;   // height × stride bytes

    bool premultiplied = false;  // string sprites: the colour half carries its coverage
    TransparencyMode mode = TransparencyMode::Copy;
    int32_t alpha = -1;  // 0–255, or -1: no global alpha
    int32_t cell = 0;
    int32_t cells = 1;
    int32_t cell_delay = 0;            // ms per cell; -1: cell_delays holds one per cell
    std::vector<int32_t> cell_delays;  // one per cell when cell_delay is -1
    AnimMode anim_mode = AnimMode::Loop;
};

// The largest picture the engine makes: decoders refuse files that ask for more.
constexpr int32_t MaxSurfaceSide = 16384;
constexpr int64_t MaxSurfaceBytes = int64_t{256} << 20;

// Bytes per row for a width and bit depth.
int32_t surface_stride(int32_t width, int32_t bit_count = 24);
// True when a bitmap of that size and depth is within the engine's limits.
bool surface_size_allowed(int64_t width, int64_t height, int32_t bit_count);

// The drawing attributes back to their initial values; bitmap and keys stay.
void surface_init(Surface& surface);
// Drops the bitmap; the picture is gone, so its tag and premultiplication go too.
void surface_release_image(Surface& surface);
// The bitmap dropped and every attribute back to its initial value.
void surface_reset(Surface& surface);
void surface_free(Surface& surface);
bool surface_has_image(const Surface& surface);

// A new zeroed bitmap (palette of 256 black entries for 8-bit); the old one is
// dropped. False, leaving no bitmap, when the size is outside the limits.
bool dib_create(Surface& surface, int32_t width, int32_t height, int32_t bit_count);
// dib_create after releasing the old picture and its tag.
bool surface_create_blank(Surface& surface, int32_t width, int32_t height, int32_t bit_count);
// A zeroed 24-bit bitmap of any size (screens, decoders that checked the size).
void create_surface(Surface& surface, int32_t width, int32_t height);

// Fills with one colour given as 0xRRGGBB.
void fill_surface(Surface& surface, uint32_t rgb);
// Fills left ≤ x < right, top ≤ y < bottom, clipped to the picture, and clears
// the tag so that the next load of any tag reloads. 8-bit pictures take the
// nearest palette entry.
void surface_fill_rect(Surface& surface, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       uint32_t rgb);

// Pointer to the pixel at (x, y), y counted from the top of the picture.
uint8_t* surface_pixel(Surface& surface, int32_t x, int32_t y);
const uint8_t* surface_pixel(const Surface& surface, int32_t x, int32_t y);
PixelView surface_view(const Surface& surface);

// The width one cell is drawn: width / cells, halved in mode alpha, where
// each cell is a colour half and a mask half.
int32_t cell_width(const Surface& surface);
// Copies the inclusive rectangle `area` of one 24-bit surface to (to_x, to_y)
// of another, clipped to both.
void copy_surface_area(const Surface& from, Surface& to, PixelRect area, int32_t to_x, int32_t to_y);
// The cell drawn now: `cell` brought into 0 … cells − 1 and stored back.
int32_t current_cell(Surface& surface);

}  // namespace kaleid
