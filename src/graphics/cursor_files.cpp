/*
 * Turns the bytes of a cursor, icon, animated cursor or BMP file into a CursorImage: RGBA rows
 * from the top down, plus a hot spot. decode_cursor_file picks the decoder by the leading
 * signature. decode_ani only locates the embedded cursor file and hands it to decode_cur, which
 * reads the directory entry and has decode_icon_dib unpack the pixels. BMP pictures take their own
 * path through a Surface. A decoder that meets something it can't use returns nullopt, which its
 * callers pass on unchanged.
 */
#include "graphics/cursor_files.h"

#include <algorithm>
#include <cstring>

#include "graphics/bmp.h"
#include "graphics/surface.h"

namespace kaleid {
namespace {

// Every read is checked against the end, so a damaged file gives nullopt.
struct Reader {
    // Borrowed, not owned: the caller's bytes must outlive the Reader and the copies made from it.
    const uint8_t* data;
    size_t size;

    // Subtracting only after offset <= size keeps the test free of wraparound. With size 10 and
    // offset 8, a count of 2 passes and 3 fails.
    bool has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
    // Little-endian reads without a check of their own; has() must have covered the bytes first.
    uint32_t u16(size_t at) const { return data[at] | (data[at + 1] << 8); }
    uint32_t u32(size_t at) const {
        return static_cast<uint32_t>(data[at]) | (static_cast<uint32_t>(data[at + 1]) << 8) |
               (static_cast<uint32_t>(data[at + 2]) << 16) | (static_cast<uint32_t>(data[at + 3]) << 24);
    }
};

// Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which become 4 words or
// 16 bytes.
size_t row_bytes(int64_t width, int32_t bits) { return static_cast<size_t>((width * bits + 31) / 32 * 4); }

// A device-independent bitmap of twice the picture's height: the colours, then
// the 1-bit mask where a set bit lets the screen show through.
std::optional<CursorImage> decode_icon_dib(Reader r, size_t at, size_t length, int32_t hot_x, int32_t hot_y) {
    // The fixed header is 40 bytes, so this one test covers the field reads below, the last of
    // which ends at byte 36.
    if (!r.has(at, length) || length < 40) return std::nullopt;
    // From here offsets count from the bitmap's start and are held to the entry's length, not the
    // file's.
    Reader dib{r.data + at, length};
    uint32_t header = dib.u32(0);
    int32_t width = static_cast<int32_t>(dib.u32(4));
    // A stored height of 64 means a 32-row picture. A negative height ends up zero or below and is
    // refused with the other sizes.
    int32_t height = static_cast<int32_t>(dib.u32(8)) / 2;
    int32_t bits = static_cast<int32_t>(dib.u16(14));
    uint32_t compression = dib.u32(16);
    if (header < 40 || header > length || width <= 0 || height <= 0 || width > MaxCursorSide ||
        height > MaxCursorSide || compression != 0)
        return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
    // A count of 0 means the full palette, 256 entries at 8 bits, and a larger count is cut to
    // that.
    uint32_t colours = bits <= 8 ? dib.u32(32) : 0;
    if (bits <= 8 && (colours == 0 || colours > (1u << bits))) colours = 1u << bits;
    size_t palette = header;
    size_t pixels = palette + static_cast<size_t>(colours) * 4;
    size_t colour_row = row_bytes(width, bits), mask_row = row_bytes(width, 1);
    size_t mask = pixels + colour_row * static_cast<size_t>(height);
    bool has_mask = dib.has(mask, mask_row * static_cast<size_t>(height));
    // The pixel check also proves that the palette before it lies inside. Only 32-bit pictures may
    // come without a mask, since they can carry alpha.
    if (!dib.has(pixels, colour_row * static_cast<size_t>(height)) || (bits != 32 && !has_mask))
        return std::nullopt;

    CursorImage image{width, height, hot_x, hot_y, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    bool any_alpha = false;
    for (int32_t y = 0; y < height; ++y) {
        // Rows are stored bottom first: in a 32-row picture, y = 0 reads stored row 31.
        const uint8_t* row = dib.data + pixels + colour_row * static_cast<size_t>(height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* out = &image.rgba[(static_cast<size_t>(y) * width + x) * 4];
            uint8_t b = 0, g = 0, red = 0, a = 255;
            if (bits <= 8) {
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 falls in byte 1
                // with shift 0, the low half.
                uint32_t index = (row[x * bits / 8] >> (8 - bits - (x * bits) % 8)) & ((1u << bits) - 1);
                // Keeps the lookup inside a palette shorter than the pixel depth allows.
                if (index >= colours) index = 0;
                const uint8_t* p = dib.data + palette + index * 4;
                b = p[0], g = p[1], red = p[2];
            } else {
                const uint8_t* p = row + static_cast<size_t>(x) * (bits / 8);
                b = p[0], g = p[1], red = p[2];
                if (bits == 32) a = p[3], any_alpha = any_alpha || a != 0;
            }
            out[0] = red, out[1] = g, out[2] = b, out[3] = a;
        }
    }
    // A 32-bit picture whose alpha is zero throughout would be invisible, so it is treated as
    // having none and the mask decides.
    if (bits == 32 && any_alpha) return image;
    if (!has_mask) return std::nullopt;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = dib.data + mask + mask_row * static_cast<size_t>(height - 1 - y);
        for (int32_t x = 0; x < width; ++x)
            image.rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
    }
    return image;
}

// The first entry of a cursor or icon directory; an icon's hot spot is its middle.
std::optional<CursorImage> decode_cur(Reader r) {
    if (!r.has(0, 6 + 16) || r.u16(0) != 0) return std::nullopt;
    uint32_t type = r.u16(2);
    if ((type != 1 && type != 2) || r.u16(4) == 0) return std::nullopt;
    // -1 stands for "no hot spot given"; a 16-bit field can't produce it.
    int32_t hot_x = type == 2 ? static_cast<int32_t>(r.u16(10)) : -1;
    int32_t hot_y = type == 2 ? static_cast<int32_t>(r.u16(12)) : -1;
    std::optional<CursorImage> image = decode_icon_dib(r, r.u32(18), r.u32(14), hot_x, hot_y);
    if (!image) return std::nullopt;
    if (hot_x < 0) hot_x = image->width / 2, hot_y = image->height / 2;
    // A hot spot beyond the picture moves to its last pixel: 40 in a 32-pixel width becomes 31.
    image->hot_x = std::min(hot_x, image->width - 1);
    image->hot_y = std::min(hot_y, image->height - 1);
    return image;
}

// RIFF "ACON": the first "icon" chunk inside the LIST "fram" holds a cursor file.
std::optional<CursorImage> decode_ani(Reader r) {
    // The RIFF size leaves out its own 8-byte header, and may claim more than the file holds. The
    // caller has already checked the first 12 bytes.
    size_t end = std::min<size_t>(r.size, static_cast<size_t>(r.u32(4)) + 8);
    for (size_t at = 12; r.has(at, 8) && at + 8 <= end;) {
        size_t length = r.u32(at + 4);
        if (std::memcmp(r.data + at, "LIST", 4) == 0 && r.has(at + 8, 4) &&
            std::memcmp(r.data + at + 8, "fram", 4) == 0) {
            size_t inner = at + 12;
            if (!r.has(inner, 8) || std::memcmp(r.data + inner, "icon", 4) != 0) return std::nullopt;
            size_t icon_length = r.u32(inner + 4);
            if (!r.has(inner + 8, icon_length)) return std::nullopt;
            // Offsets in the embedded directory count from the chunk's data, hence a Reader of its
            // own.
            return decode_cur(Reader{r.data + inner + 8, icon_length});
        }
        // Bounding the length first keeps the addition below from wrapping.
        if (length > r.size) return std::nullopt;
        // Chunks are padded to even lengths: one of 5 bytes advances 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    return std::nullopt;
}

std::optional<CursorImage> decode_bmp_cursor(const std::vector<uint8_t>& bytes) {
    Surface picture;
    if (!dib_from_bmp_memory(picture, bytes.data(), bytes.size())) return std::nullopt;
    if (picture.bit_count != 24 && picture.bit_count != 8) return std::nullopt;
    if (picture.width > MaxCursorSide || picture.height > MaxCursorSide) return std::nullopt;
    CursorImage image{picture.width, picture.height, 0, 0,
                      std::vector<uint8_t>(static_cast<size_t>(picture.width) * picture.height * 4)};
    for (int32_t y = 0; y < picture.height; ++y) {
        const uint8_t* row = picture.pixels.data() + static_cast<size_t>(picture.height - 1 - y) * picture.stride;
        for (int32_t x = 0; x < picture.width; ++x) {
            uint8_t* out = &image.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
            // Palette entries take 4 bytes, pixels 3; both begin blue, green, red, so one swap
            // serves both depths.
            const uint8_t* p = picture.bit_count == 24 ? row + x * 3 : picture.palette.data() + row[x] * 4;
            out[0] = p[2], out[1] = p[1], out[2] = p[0], out[3] = 255;
        }
    }
    return image;
}

}  // namespace

std::optional<CursorImage> decode_cursor_file(const std::vector<uint8_t>& bytes) {
    Reader r{bytes.data(), bytes.size()};
    if (r.has(0, 12) && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "ACON", 4) == 0)
        return decode_ani(r);
    if (r.has(0, 2) && bytes[0] == 'B' && bytes[1] == 'M') return decode_bmp_cursor(bytes);
    // Cursor files have no distinctive signature, so this is the fallback; decode_cur refuses what
    // doesn't fit.
    return decode_cur(r);
}

}  // namespace kaleid
