#include "graphics/bmp.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/files.h"

namespace kaleid {

namespace {

constexpr size_t FileHeaderSize = 14;
constexpr size_t InfoHeaderSize = 40;
// Pictures larger than this (a 2048 × 2048 24-bit one is 12 MiB) must hold at
// least a sixteenth of their pixel data.
constexpr uint64_t SliverCheckedSize = uint64_t{16} << 20;

uint32_t get16(const uint8_t* p) {
    return p[0] | p[1] << 8;
}
uint32_t get32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// One channel of a packed 16- or 32-bit pixel, scaled to a byte.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    explicit Channel(uint32_t m) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        max = m >> shift;
    }
    uint8_t operator()(uint32_t pixel) const {
        if (max == 0) return 0;
        uint64_t v = (pixel & mask) >> shift;
        return static_cast<uint8_t>((v * 255 + max / 2) / max);
    }
};

struct BmpLayout {
    int32_t width = 0;
    int32_t height = 0;  // always positive here
    bool top_down = false;
    int32_t bit_count = 0;
    uint32_t compression = 0;
    uint64_t palette_start = 0;
    uint64_t palette_entries = 0;  // entries the file declares (≤ 8-bit only)
    uint64_t pixel_start = 0;
    uint64_t row_bytes = 0;         // stride of a file row
    uint32_t masks[3] = {0, 0, 0};  // red, green, blue of 16- and 32-bit pixels
};

// Checks the headers against each other and against the file. Sizes are
// computed in 64 bits so that no header value can wrap them.
bool read_layout(const uint8_t* data, size_t size, BmpLayout& out) {
    if (size < FileHeaderSize + InfoHeaderSize || data[0] != 'B' || data[1] != 'M') return false;
    const uint8_t* info = data + FileHeaderSize;
    uint64_t header_size = get32(info);
    if (header_size < InfoHeaderSize || FileHeaderSize + header_size > size) return false;
    int32_t width = static_cast<int32_t>(get32(info + 4));
    int32_t height = static_cast<int32_t>(get32(info + 8));
    out.bit_count = static_cast<int32_t>(get16(info + 14));
    out.compression = get32(info + 16);
    uint64_t colours_used = get32(info + 32);
    if (width <= 0 || height == 0 || height == INT32_MIN) return false;
    out.top_down = height < 0;
    out.width = width;
    out.height = height < 0 ? -height : height;
    const int32_t b = out.bit_count;
    if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return false;
    if (!surface_size_allowed(out.width, out.height, b <= 8 ? 8 : 24)) return false;

    uint64_t after_header = FileHeaderSize + header_size;
    if (out.compression == 3 && (b == 16 || b == 32)) {
        // Bit fields: the three masks follow the 40-byte header, inside the
        // larger headers, past the end of the sizes in between.
        const uint8_t* m = info + InfoHeaderSize;
        const uint64_t masks_end = FileHeaderSize + InfoHeaderSize + 12;
        if (masks_end > size) return false;
        after_header = std::max(after_header, masks_end);
        out.masks[0] = get32(m);
        out.masks[1] = get32(m + 4);
        out.masks[2] = get32(m + 8);
    } else if (b == 16) {
        out.masks[0] = 0x7C00, out.masks[1] = 0x03E0, out.masks[2] = 0x001F;
    } else if (b == 32) {
        out.masks[0] = 0xFF0000, out.masks[1] = 0xFF00, out.masks[2] = 0xFF;
    }
    out.palette_start = after_header;
    if (b <= 8) {
        uint64_t depth_entries = uint64_t{1} << b;
        out.palette_entries = colours_used == 0 ? depth_entries : colours_used;
        if (out.palette_entries > depth_entries) return false;
    }
    // A colour table is skipped before the pixels even where no palette is used.
    uint64_t palette_end = out.palette_start + 4 * (b <= 8 ? out.palette_entries : colours_used);
    // Pixels follow the palette; a data offset further on is honoured (gaps
    // and larger headers), one inside the headers is what older writers left.
    uint64_t offset = get32(data + 10);
    if (offset > size) return false;
    out.pixel_start = offset > palette_end ? offset : palette_end;
    out.row_bytes = ((uint64_t(out.width) * b + 7) / 8 + 3) / 4 * 4;
    // A truncated file loads with its missing rows black, but one that holds
    // only a sliver of a large picture is no picture: its header alone would
    // make the engine commit the memory of a picture that is not there.
    uint64_t declared = out.row_bytes * uint64_t(out.height);
    uint64_t held = size > out.pixel_start ? size - out.pixel_start : 0;
    if (declared > SliverCheckedSize && held < declared / 16) return false;
    return true;
}

void convert_row(const BmpLayout& l, const uint8_t* in, uint8_t* out) {
    const int32_t w = l.width;
    switch (l.bit_count) {
        case 1:
            for (int32_t x = 0; x < w; ++x) out[x] = (in[x >> 3] >> (7 - (x & 7))) & 1;
            break;
        case 4:
            for (int32_t x = 0; x < w; ++x) out[x] = (in[x >> 1] >> (x & 1 ? 0 : 4)) & 0x0F;
            break;
        case 8:
            std::memcpy(out, in, static_cast<size_t>(w));
            break;
        case 24:
            std::memcpy(out, in, static_cast<size_t>(w) * 3);
            break;
        default: {
            const Channel red(l.masks[0]), green(l.masks[1]), blue(l.masks[2]);
            const int step = l.bit_count / 8;
            for (int32_t x = 0; x < w; ++x, in += step, out += 3) {
                uint32_t pixel = step == 2 ? get16(in) : get32(in);
                out[0] = blue(pixel);
                out[1] = green(pixel);
                out[2] = red(pixel);
            }
        }
    }
}

bool pixels_readable(const BmpLayout& l) {
    if (l.compression == 0) return true;
    return l.compression == 3 && (l.bit_count == 16 || l.bit_count == 32);
}

}  // namespace

bool dib_from_bmp_memory(Surface& s, const uint8_t* data, size_t size) {
    BmpLayout l;
    if (!read_layout(data, size, l)) {
        surface_release_image(s);
        return false;
    }
    const bool indexed = l.bit_count <= 8;
    if (!dib_create(s, l.width, l.height, indexed ? 8 : 24)) return false;
    if (indexed) {
        // Entries the file does not hold stay black.
        uint64_t available = l.palette_start < size ? (size - l.palette_start) / 4 : 0;
        size_t entries = static_cast<size_t>(std::min(l.palette_entries, available));
        std::memcpy(s.palette.data(), data + l.palette_start, entries * 4);
        for (size_t i = 0; i < entries; ++i) s.palette[i * 4 + 3] = 0;
    }
    // Compressed pixels (run-length forms) are not read: the picture stays black.
    if (!pixels_readable(l)) return true;
    std::vector<uint8_t> row(static_cast<size_t>(l.row_bytes));
    for (int32_t r = 0; r < l.height; ++r) {
        uint64_t at = l.pixel_start + uint64_t(r) * l.row_bytes;
        if (at >= size) break;
        size_t take = static_cast<size_t>(std::min<uint64_t>(l.row_bytes, size - at));
        std::memcpy(row.data(), data + at, take);
        std::memset(row.data() + take, 0, row.size() - take);
        // File row r is image row r from the top when top-down, else from the bottom.
        int32_t image_row = l.top_down ? r : l.height - 1 - r;
        convert_row(l, row.data(), surface_pixel(s, 0, image_row));
    }
    return true;
}

bool dib_load_bmp_file(Surface& s, std::string_view path) {
    std::optional<std::vector<uint8_t>> bytes = read_whole_file(path);
    if (!bytes) return false;
    return dib_from_bmp_memory(s, bytes->data(), bytes->size());
}

bool surface_load_bmp_file(Surface& s, std::string_view path) {
    surface_release_image(s);
    return dib_load_bmp_file(s, path);
}

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

std::vector<uint8_t> encode_bmp(const Surface& s) {
    std::vector<uint8_t> out;
    const bool indexed = s.bit_count == 8;
    const uint32_t palette_bytes = indexed ? static_cast<uint32_t>(s.palette.size()) : 0;
    const uint32_t image_size = static_cast<uint32_t>(s.pixels.size());
    const uint32_t pixel_offset = 54 + palette_bytes;
    out.reserve(pixel_offset + image_size);
    out.push_back('B');
    out.push_back('M');
    put32(out, pixel_offset + image_size);
    put32(out, 0);
    put32(out, pixel_offset);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(s.width));
    put32(out, static_cast<uint32_t>(s.height));
    put16(out, 1);
    put16(out, indexed ? 8 : 24);
    put32(out, 0);
    put32(out, image_size);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, indexed ? static_cast<uint32_t>(s.palette_count) : 0);
    put32(out, 0);
    if (indexed) out.insert(out.end(), s.palette.begin(), s.palette.end());
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
    return out;
}

bool dib_save_bmp_file(const Surface& s, std::string_view path) {
    std::vector<uint8_t> bytes = encode_bmp(s);
    return write_file_atomic(path_for_new_file(path), bytes.data(), bytes.size());
}

}  // namespace kaleid
