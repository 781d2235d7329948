/*
 * Recognises a GIF by its first four bytes and decodes it: the size is read first, then a 24-bit
 * bitmap of that size is created and the frame written into it.
 */
#include "graphics/gif_pictures.h"

#include <optional>

#include "platform/gif.h"

namespace kaleid {

bool starts_as_gif(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 4 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F' &&
           bytes[3] == '8';
}

bool decode_gif_picture(const std::vector<uint8_t>& bytes, Surface& out, std::string* error) {
    std::optional<GifSize> size = gif_size(bytes.data(), bytes.size(), error);
    if (!size) return false;
    if (!dib_create(out, size->width, size->height, 24)) {
        if (error) *error = "the picture is larger than the engine's limits";
        return false;
    }
    if (gif_decode(bytes.data(), bytes.size(), out.pixels.data(), out.width, out.stride, out.height,
                   error))
        return true;
    // The bitmap already exists when decoding fails, so it is released to leave none behind.
    surface_release_image(out);
    return false;
}

}  // namespace kaleid
