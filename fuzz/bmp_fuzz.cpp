// Outside bytes as a BMP file and as an image tag. A picture that decodes is
// drawn in every mode, so that whatever size a header smuggled in meets the
// blits too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "graphics/blit.h"
#include "graphics/bmp.h"
#include "graphics/image_tags.h"
#include "graphics/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kaleid;
    std::string_view tag(reinterpret_cast<const char*>(data), std::min<size_t>(size, 700));
    ImageTag parsed;
    parse_image_tag(tag, parsed);

    Surface picture;
    if (!dib_from_bmp_memory(picture, data, size)) return 0;
    if (picture.pixels.size() != static_cast<size_t>(picture.stride) * picture.height) std::abort();
    if (picture.bit_count != 8 && picture.bit_count != 24) std::abort();
    Surface screen;
    create_surface(screen, 48, 32);
    const uint8_t control = size > 0 ? data[size - 1] : 0;
    picture.cells = 1 + control % 3;
    picture.cell = control / 3 % 4;
    picture.alpha = control & 0x80 ? -1 : control;
    picture.premultiplied = control & 0x40;
    for (int mode = 0; mode <= 4; ++mode) {
        picture.mode = static_cast<TransparencyMode>(mode);
        blit_surface_sized(40, 30, picture, screen, nullptr, -3, -5, BlendMethod::Table);
        blit_surface_transformed(picture, screen, 20, 12, 50 + control, 150, control * 7);
    }
    return 0;
}
