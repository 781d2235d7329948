/*
 * Converts between the engine's pixels and PNG data held in memory, with libpng reading and
 * writing through callbacks that find their buffer by the io pointer. `png_encode` and
 * `png_decode` own the libpng structures and all buffers, while `write_rows` and `read_rows` do
 * the work behind a `setjmp`. An error inside libpng lands there and comes back as false, after
 * which the caller still destroys the structures and discards partial results.
 */
#include "platform/png.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace kaleid {
namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Memory needs no flushing, but a null callback would make libpng fall back on its own, which
// takes the io pointer for a `FILE`.
void no_flush(png_structp) {}

// Everything that outlives a longjmp is set up before setjmp, so nothing is
// skipped over but plain stores.
bool write_rows(png_structp png, png_infop info, const uint8_t* pixels, int32_t width, int32_t stride,
                int32_t height, std::vector<uint8_t>& row, std::vector<uint8_t>& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, append_bytes, no_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The surface keeps blue first and its bottom row first; PNG wants
    // red first, top row first.
    for (int32_t y = 0; y < height; ++y) {
        // In a picture 3 rows high, the first row written is source row 2, which starts at `2 *
        // stride`.
        const uint8_t* src = pixels + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(stride);
        for (int32_t x = 0; x < width; ++x) {
            row[x * 3] = src[x * 3 + 2];
            row[x * 3 + 1] = src[x * 3 + 1];
            row[x * 3 + 2] = src[x * 3];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    return true;
}

struct ReadSource {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
};

void read_bytes(png_structp png, png_bytep out, png_size_t count) {
    auto* src = static_cast<ReadSource*>(png_get_io_ptr(png));
    // `at` never passes `size`, so the subtraction cannot wrap, whereas `at + count` could
    // overflow. `png_error` does not return, so the copy below runs only when enough bytes are
    // left.
    if (count > src->size - src->at) png_error(png, "truncated");
    std::memcpy(out, src->data + src->at, count);
    src->at += count;
}

// libpng reports through longjmp; its warnings say nothing the loader acts on.
void quiet_warning(png_structp, png_const_charp) {}
void error_jump(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// As with writing, everything a longjmp could skip is owned by the caller.
bool read_rows(png_structp png, png_infop info, ReadSource& src, bool (*size_allowed)(int32_t, int32_t),
               PngPicture& out, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &src, read_bytes);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    // Keeps the casts to `int32_t` below from turning negative.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return false;
    if (!size_allowed(static_cast<int32_t>(width), static_cast<int32_t>(height))) return false;
    int colour = png_get_color_type(png, info);
    // Asked before the transformations, since afterwards every picture has four channels.
    out.has_alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_expand(png);  // palette and low-depth grey to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Fills in opaque alpha only where the picture brings none of its own.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below are spaced four bytes a pixel, 40 for a width of 10; a longer row
    // would write past its place.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) return false;
    out.width = static_cast<int32_t>(width);
    out.height = static_cast<int32_t>(height);
    out.rgba.resize(static_cast<size_t>(width) * 4 * height);
    rows.resize(height);
    // The pointers lead into `out.rgba`, which must not be resized from here on.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = out.rgba.data() + static_cast<size_t>(y) * width * 4;
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a stream cut off after its last row also fails.
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool starts_as_png(const uint8_t* data, size_t size) {
    return data && size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

std::optional<PngPicture> png_decode(const uint8_t* data, size_t size,
                                     bool (*size_allowed)(int32_t width, int32_t height)) {
    if (!starts_as_png(data, size) || !size_allowed) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, error_jump, quiet_warning);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    ReadSource src{data, size, 0};
    PngPicture out;
    std::vector<png_bytep> rows;
    bool read = info && read_rows(png, info, src, size_allowed, out, rows);
    // Reached on success and failure alike; `info` is null when its creation failed.
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!read) return std::nullopt;
    return out;
}

std::vector<uint8_t> png_encode(const uint8_t* pixels, int32_t width, int32_t stride, int32_t height) {
    std::vector<uint8_t> out;
    // Each row is read for `width * 3` bytes, so a shorter stride is refused.
    if (!pixels || width <= 0 || height <= 0 || stride < width * 3) return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    bool written = info && write_rows(png, info, pixels, width, stride, height, row, out);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // An error midway leaves the start of a PNG in `out`.
    if (!written) out.clear();
    return out;
}

}  // namespace kaleid
