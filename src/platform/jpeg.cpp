#include "platform/jpeg.h"

#include <turbojpeg.h>

#include <climits>

namespace kaleid {

namespace {

// One TurboJPEG handle for the length of a call.
struct Handle {
    tjhandle h;
    explicit Handle(tjhandle handle) : h(handle) {}
    ~Handle() {
        if (h) tjDestroy(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

}  // namespace

std::optional<JpegSize> jpeg_size(const uint8_t* data, size_t size) {
    if (size == 0 || size > ULONG_MAX) return std::nullopt;
    Handle d(tjInitDecompress());
    if (!d.h) return std::nullopt;
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(d.h, data, static_cast<unsigned long>(size), &width, &height,
                            &subsampling, &colourspace) != 0)
        return std::nullopt;
    if (width <= 0 || height <= 0) return std::nullopt;
    return JpegSize{width, height};
}

bool jpeg_decode(const uint8_t* data, size_t size, uint8_t* pixels, int32_t width, int32_t stride,
                 int32_t height) {
    // A stream whose header does not read is no picture, whatever the
    // decoder reports about it.
    std::optional<JpegSize> own = jpeg_size(data, size);
    if (!own || own->width != width || own->height != height) return false;
    Handle d(tjInitDecompress());
    if (!d.h) return false;
    // A progressive stream may repeat its scans without end, each one a walk
    // over the whole picture: past the library's limit (500) it is refused.
    if (tjDecompress2(d.h, data, static_cast<unsigned long>(size), pixels, width, stride, height,
                      TJPF_BGR, TJFLAG_BOTTOMUP | TJFLAG_LIMITSCANS) == 0)
        return true;
    // Warnings (a truncated or slightly damaged stream) still leave a picture;
    // a fatal error, the scan limit among them, leaves none.
    return tjGetErrorCode(d.h) == TJERR_WARNING;
}

std::vector<uint8_t> jpeg_encode(const uint8_t* pixels, int32_t width, int32_t stride,
                                 int32_t height, int quality) {
    Handle c(tjInitCompress());
    if (!c.h) return {};
    unsigned char* out = nullptr;
    unsigned long out_size = 0;
    std::vector<uint8_t> result;
    if (tjCompress2(c.h, pixels, width, stride, height, TJPF_BGR, &out, &out_size, TJSAMP_444,
                    quality, TJFLAG_BOTTOMUP) == 0)
        result.assign(out, out + out_size);
    tjFree(out);
    return result;
}

}  // namespace kaleid
