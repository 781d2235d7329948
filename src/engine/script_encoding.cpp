#include "engine/script_encoding.h"

#include <algorithm>

#include "engine/script.h"
#include "platform/text_codec.h"

namespace kaleid {

namespace {

// Enough text to see the author's encoding; a script's first lines say it.
constexpr size_t DetectionWindow = 64 * 1024;

size_t utf8_sequence_length(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 0;
}

bool utf8_continuation_ok(unsigned char lead, size_t index, unsigned char c) {
    if ((c & 0xC0) != 0x80) return false;
    if (index != 1) return true;
    // Overlong forms, surrogates and code points past U+10FFFF.
    if (lead == 0xE0) return c >= 0xA0;
    if (lead == 0xED) return c <= 0x9F;
    if (lead == 0xF0) return c >= 0x90;
    if (lead == 0xF4) return c <= 0x8F;
    return true;
}

// The count of multi-byte sequences when the window is well-formed UTF-8,
// -1 otherwise. A sequence cut by the window's edge is not held against it.
int utf8_multibyte_count(std::string_view text, bool whole) {
    int count = 0;
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t n = utf8_sequence_length(c);
        if (n == 0) return -1;
        if (i + n > text.size()) return whole ? -1 : count;
        for (size_t k = 1; k < n; ++k)
            if (!utf8_continuation_ok(c, k, static_cast<unsigned char>(text[i + k]))) return -1;
        ++count;
        i += n;
    }
    return count;
}

bool is_sjis_trail_byte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

bool reads_as_sjis(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) {
            ++i;
        } else if (is_sjis_lead_byte(c)) {
            if (i + 1 >= text.size()) return true;
            if (!is_sjis_trail_byte(static_cast<unsigned char>(text[i + 1]))) return false;
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

ScriptFileText decode_marked_utf8(ByteBuffer& bytes, size_t start, bool text_mode) {
    ScriptFileText result;
    std::string_view raw(bytes.data() + start, bytes.size() - start);
    bool marked = raw.starts_with(Utf8ByteOrderMark);
    if (marked)
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                    bytes.begin() + static_cast<std::ptrdiff_t>(start + Utf8ByteOrderMark.size()));
    if (text_mode) bytes.resize(start + text_mode_in_place(bytes.data() + start, bytes.size() - start));
    if (!marked) return result;
    result.converted = true;
    std::string_view utf8(bytes.data() + start, bytes.size() - start);
    StrictConversion converted = utf8_to_cp932_strict(utf8);
    if (!converted.ok) {
        std::string_view before = utf8.substr(0, converted.bad_offset);
        size_t line_start = before.rfind('\n');
        line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
        result.ok = false;
        result.bad_line = static_cast<int32_t>(std::count(before.begin(), before.end(), '\n')) + 1;
        result.bad_line_prefix = utf8_to_cp932(before.substr(line_start));
        return result;
    }
    bytes.resize(start);
    bytes.insert(bytes.end(), converted.text.begin(), converted.text.end());
    return result;
}

bool looks_like_unmarked_utf8(std::string_view bytes) {
    bool whole = bytes.size() <= DetectionWindow;
    std::string_view window = bytes.substr(0, DetectionWindow);
    if (std::none_of(window.begin(), window.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return false;
    int sequences = utf8_multibyte_count(window, whole);
    if (sequences <= 0) return false;
    // Shift_JIS kana and punctuation start with 0x81-0x9F, which never starts
    // a UTF-8 sequence; only runs of rare half-width kana or level-2 kanji can
    // pass for UTF-8, and hardly ever twice. A single sequence that still
    // reads as Shift_JIS is given the benefit of the doubt.
    return !reads_as_sjis(window) || sequences >= 2;
}

std::string unmarked_utf8_warning(std::string_view file_name) {
    return "kaleid: " + std::string(file_name) +
           " looks like UTF-8 without a byte-order mark, but is read as Shift_JIS (CP932): "
           "save it as UTF-8 with a BOM, or convert it with iconv -f UTF-8 -t CP932\n";
}

}  // namespace kaleid
