// Outside bytes as a cursor file (.cur, .ico, .ani or BMP): a cursor that
// decodes holds exactly its pixels and a hot spot inside them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/cursor_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kaleid;
    std::optional<CursorImage> cursor = decode_cursor_file(std::vector<uint8_t>(data, data + size));
    if (!cursor) return 0;
    if (cursor->width <= 0 || cursor->height <= 0 || cursor->width > MaxCursorSide || cursor->height > MaxCursorSide)
        std::abort();
    if (cursor->rgba.size() != static_cast<size_t>(cursor->width) * cursor->height * 4) std::abort();
    if (cursor->hot_x < 0 || cursor->hot_y < 0 || cursor->hot_x >= cursor->width || cursor->hot_y >= cursor->height)
        std::abort();
    return 0;
}
