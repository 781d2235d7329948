// Script files written in UTF-8. The engine reads Shift_JIS (CP932); a file
// that says it is UTF-8 with a byte-order mark is converted when it is loaded,
// and a file that looks like UTF-8 without saying so is pointed out, since
// its text would otherwise show as garbage.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_buffer.h"

namespace kaleid {

inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// What became of one file's bytes (already in text-mode form, CR LF folded).
struct ScriptFileText {
    bool ok = true;
    bool converted = false;        // it carried the mark and is CP932 now
    int32_t bad_line = 0;          // 1-based, when a character has no CP932 form
    std::string bad_line_prefix;   // that line up to the character, in CP932
};

// Converts the bytes from `start` on in place from UTF-8 to CP932 when they
// start with the byte-order mark (which is dropped). With `text_mode` the
// bytes are the raw file and are first read as a text-mode stream reads them
// (text_mode_in_place), mark or not.
ScriptFileText decode_marked_utf8(ByteBuffer& bytes, size_t start, bool text_mode);

// Whether text that carries no mark reads as UTF-8 rather than Shift_JIS:
// well-formed multi-byte UTF-8 that Shift_JIS would not plausibly produce.
// Looks only at the first bytes, so it costs nothing on large scripts.
bool looks_like_unmarked_utf8(std::string_view bytes);

// The one-line notice for such a file.
std::string unmarked_utf8_warning(std::string_view file_name);

}  // namespace kaleid
