// Outside bytes as a PNG, decoded within the loader's size limits.
#include <cstdint>

#include "graphics/surface.h"
#include "platform/png.h"

namespace {

// Keep each run small: large but valid headers are the loader's limit's business.
bool small_enough(int32_t width, int32_t height) {
    return kaleid::surface_size_allowed(width, height, 24) && int64_t{width} * height <= 4'000'000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kaleid::png_decode(data, size, small_enough);
    return 0;
}
