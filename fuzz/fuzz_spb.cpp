// spb_decode on any bytes: never reads past its input or writes past the
// picture, and a picture it accepts survives the engine's encoder.
#include <cstdlib>

#include "graphics/spb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kaleid::Surface picture;
    if (!kaleid::spb_decode(data, size, picture)) return 0;
    if (picture.pixels.size() != static_cast<size_t>(picture.stride) * static_cast<size_t>(picture.height))
        std::abort();
    std::vector<uint8_t> again = kaleid::spb_encode(picture);
    kaleid::Surface back;
    if (!kaleid::spb_decode(again.data(), again.size(), back) || back.pixels != picture.pixels) std::abort();
    return 0;
}
