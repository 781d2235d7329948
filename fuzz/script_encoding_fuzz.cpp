// Any bytes as a script file's text: the byte-order mark conversion and the
// UTF-8 detection must end in a result, never a crash.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/script_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)kaleid::looks_like_unmarked_utf8(bytes);
    // Behind other files' text, as the loader joins them.
    kaleid::ByteBuffer buffer = {'a', '\n'};
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
    kaleid::ScriptFileText text = kaleid::decode_marked_utf8(buffer, 2, size % 2 == 0);
    if (!text.ok && text.bad_line < 1) __builtin_trap();
    return 0;
}
