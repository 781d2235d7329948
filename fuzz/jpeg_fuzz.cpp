// Outside bytes as a JPEG: sized, then decoded into a buffer of exactly that
// size, as the picture loader does. Absurd sizes are refused before decoding.
// The decoder library itself is not instrumented, so the fuzzer cannot find
// its way into a progressive stream: scripts/fuzz seeds it with small ones
// below and past the scan limit (fuzz/jpeg-seeds), and lets inputs grow to
// 64 KB, room for several hundred scans.
#include <cstdint>
#include <optional>
#include <vector>

#include "graphics/surface.h"
#include "platform/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kaleid;
    std::optional<JpegSize> dims = jpeg_size(data, size);
    if (!dims || !surface_size_allowed(dims->width, dims->height, 24)) return 0;
    // Keep each run small: large but valid headers are the loader's limit's business.
    if (int64_t{dims->width} * dims->height > 4'000'000) return 0;
    int32_t stride = surface_stride(dims->width, 24);
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * static_cast<size_t>(dims->height));
    jpeg_decode(data, size, pixels.data(), dims->width, stride, dims->height);
    return 0;
}
