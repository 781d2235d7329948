/*
 * Decodes the first frame of a GIF held in memory into a bottom-up buffer of blue, green, red
 * bytes, or reports only the picture's size. Both entry points open a Reader on the bytes, walk
 * the records to the first image descriptor and work out the size from it; decoding then fetches
 * the stored rows one by one and places each in the picture. Callers need the size first, because
 * decoding refuses a buffer of other dimensions. Failures come back as false or nullopt, with the
 * reason in the error string if one was passed.
 */
#include "platform/gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace kaleid {
namespace {

// The bytes are borrowed and must outlive the Reader. pos never passes size, so the subtraction in
// read_source cannot wrap.
struct Source {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// Near the end of the data this returns a short count: with 10 bytes left, a request for 16 copies
// 10 and the next one returns 0.
int read_source(GifFileType* gif, GifByteType* out, int count) {
    auto* source = static_cast<Source*>(gif->UserData);
    if (count <= 0) return 0;
    size_t n = std::min(static_cast<size_t>(count), source->size - source->pos);
    std::memcpy(out, source->data + source->pos, n);
    source->pos += n;
    return static_cast<int>(n);
}

// One giflib reader over a memory block for the length of a call.
struct Reader {
    Source source;
    GifFileType* file = nullptr;
    int open_error = 0;

    Reader(const uint8_t* data, size_t size) : source{data, size, 0} {
        // DGifOpen already reads the header through the callback, so source has to be filled in
        // first. With no file to hold an error, a failed open leaves its code only in open_error.
        file = DGifOpen(&source, read_source, &open_error);
    }
    ~Reader() {
        if (file) DGifCloseFile(file, nullptr);
    }
    // giflib holds the address of source, and a copied file pointer would be closed twice.
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
};

struct Frame {
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    // Points into giflib's own file object, so it is valid only while the Reader lives.
    const ColorMapObject* colours = nullptr;
    int transparent = NO_TRANSPARENT_COLOR;
};

bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

bool fail_with_code(std::string* error, int code) {
    const char* why = GifErrorString(code);
    return fail(error, why ? why : "unknown GIF error");
}

// Walks one extension to its end; a graphics control block gives the
// transparent index of the frame that follows it.
bool read_extension(GifFileType* file, int& transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(file, &code, &block) == GIF_ERROR) return false;
    bool first = true;
    // block turns null at the extension's terminator. Ignored extensions are walked too, or the
    // next record would be read from the middle of this one.
    while (block) {
        GraphicsControlBlock control;
        if (first && code == GRAPHICS_EXT_FUNC_CODE &&
            DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparent = control.TransparentColor;
        first = false;
        if (DGifGetExtensionNext(file, &block) == GIF_ERROR) return false;
    }
    return true;
}

// Reads the records up to the first frame's descriptor.
bool read_to_first_frame(Reader& reader, Frame& frame, std::string* error) {
    if (!reader.file) return fail_with_code(error, reader.open_error);
    GifFileType* file = reader.file;
    // Kept outside the loop so that the index survives from the extension to the descriptor after
    // it.
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(file, &type) == GIF_ERROR) return fail_with_code(error, file->Error);
        if (type == TERMINATE_RECORD_TYPE) return fail(error, "the file holds no frame");
        if (type == EXTENSION_RECORD_TYPE) {
            if (!read_extension(file, transparent)) return fail_with_code(error, file->Error);
            continue;
        }
        if (DGifGetImageDesc(file) == GIF_ERROR) return fail_with_code(error, file->Error);
        const GifImageDesc& d = file->Image;
        if (d.Width <= 0 || d.Height <= 0) return fail(error, "the first frame is empty");
        // A frame's own colour map wins over the global one. Both may be missing, which matters
        // only for decoding.
        frame = {d.Left,     d.Top,       d.Width,
                 d.Height,   d.Interlace, d.ColorMap ? d.ColorMap : file->SColorMap,
                 transparent};
        return true;
    }
}

// Without a usable screen size the frame's far edges count: left 2 and width 10 give 12.
GifSize picture_size(const GifFileType* file, const Frame& frame) {
    if (file->SWidth > 0 && file->SHeight > 0) return {file->SWidth, file->SHeight};
    return {frame.left + frame.width, frame.top + frame.height};
}

// The picture row of each stored row: interlaced frames store every eighth
// row from 0, every eighth from 4, every fourth from 2, then every second.
std::vector<int32_t> row_order(const Frame& frame) {
    std::vector<int32_t> order;
    order.reserve(static_cast<size_t>(frame.height));
    if (!frame.interlaced) {
        for (int32_t y = 0; y < frame.height; ++y) order.push_back(y);
        return order;
    }
    // A height of 10 gives 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    static constexpr int32_t starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int32_t y = starts[pass]; y < frame.height; y += steps[pass]) order.push_back(y);
    return order;
}

void put_row(const Frame& frame, const GifPixelType* row, int32_t y, uint8_t* pixels, int32_t width,
             int32_t stride, int32_t height) {
    if (y < 0 || y >= height) return;
    // Picture row 0 goes last in memory: with height 10 it lands in buffer row 9.
    uint8_t* out = pixels + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(stride);
    // Clips the row to the picture: left 15 and frame width 10 in a picture 20 wide draw only x 0
    // to 4.
    const int32_t from = std::max(0, -frame.left), to = std::min(frame.width, width - frame.left);
    for (int32_t x = from; x < to; ++x) {
        int index = row[x];
        // Skipped pixels keep what the buffer already held, so the caller decides what shows
        // through.
        if (index == frame.transparent || index >= frame.colours->ColorCount) continue;
        const GifColorType& c = frame.colours->Colors[index];
        uint8_t* p = out + static_cast<size_t>(frame.left + x) * 3;
        p[0] = c.Blue;
        p[1] = c.Green;
        p[2] = c.Red;
    }
}

}  // namespace

std::optional<GifSize> gif_size(const uint8_t* data, size_t size, std::string* error) {
    if (size == 0 || size > INT_MAX) {
        fail(error, "no GIF data");
        return std::nullopt;
    }
    Reader reader(data, size);
    Frame frame;
    if (!read_to_first_frame(reader, frame, error)) return std::nullopt;
    return picture_size(reader.file, frame);
}

bool gif_decode(const uint8_t* data, size_t size, uint8_t* pixels, int32_t width, int32_t stride,
                int32_t height, std::string* error) {
    if (size == 0 || size > INT_MAX) return fail(error, "no GIF data");
    Reader reader(data, size);
    Frame frame;
    if (!read_to_first_frame(reader, frame, error)) return false;
    GifSize own = picture_size(reader.file, frame);
    if (own.width != width || own.height != height)
        return fail(error, "the picture's size differs");
    if (!frame.colours) return fail_with_code(error, D_GIF_ERR_NO_COLOR_MAP);
    // Bounds the work a hostile header can ask for to the picture's own size.
    if (frame.width > width || frame.height > height)
        return fail(error, "the first frame is larger than the picture");
    std::vector<GifPixelType> row(static_cast<size_t>(frame.width));
    for (int32_t y : row_order(frame)) {
        // The compressed rows can only be read in sequence, so each is fetched even if put_row
        // then drops it. A failure here leaves the earlier rows in pixels.
        if (DGifGetLine(reader.file, row.data(), frame.width) == GIF_ERROR)
            return fail_with_code(error, reader.file->Error);
        put_row(frame, row.data(), frame.top + y, pixels, width, stride, height);
    }
    return true;
}

}  // namespace kaleid
