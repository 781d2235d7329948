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

}  // namespace

std::vector<uint8_t> png_encode(const uint8_t* pixels, int32_t width, int32_t stride, int32_t height) {
    std::vector<uint8_t> out;
    if (!pixels || width <= 0 || height <= 0 || stride < width * 3) return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    bool written = info && write_rows(png, info, pixels, width, stride, height, row, out);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!written) out.clear();
    return out;
}

}  // namespace kaleid
