#include "platform/text_codec.h"

#include <iconv.h>

#include <cerrno>

namespace kaleid {
namespace {

// "CP932", not "SHIFT_JIS": the latter maps 0x5C to the yen sign and rejects
// the NEC and IBM extensions that real scripts use.
std::string convert(std::string_view in, bool from_cp932, std::string_view bad) {
    const char* from = from_cp932 ? "CP932" : "UTF-8";
    const char* to = from_cp932 ? "UTF-8" : "CP932";
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    out.reserve(in.size() * 3 / 2 + 4);
    char buffer[1024];
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    while (src_left > 0) {
        char* dst = buffer;
        size_t dst_left = sizeof buffer;
        size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
        out.append(buffer, dst - buffer);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: replace the offending bytes and go on.
            size_t skip = 1;
            if (from_cp932) {
                // A lead byte followed by a valid trail byte is one character.
                unsigned char c = static_cast<unsigned char>(*src);
                bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
                skip = (lead && src_left >= 2) ? 2 : 1;
            } else {
                while (skip < src_left && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80)
                    ++skip;
            }
            out.append(bad);
            src += skip;
            src_left -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

StrictConversion utf8_to_cp932_strict(std::string_view utf8) {
    StrictConversion result;
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {false, {}, 0};
    result.text.reserve(utf8.size());
    char buffer[1024];
    char* src = const_cast<char*>(utf8.data());
    size_t src_left = utf8.size();
    while (src_left > 0) {
        char* dst = buffer;
        size_t dst_left = sizeof buffer;
        size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
        result.text.append(buffer, dst - buffer);
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // EILSEQ (no CP932 form, or not UTF-8) or EINVAL (cut short).
            result.ok = false;
            result.bad_offset = static_cast<size_t>(src - utf8.data());
            break;
        }
    }
    iconv_close(cd);
    return result;
}

std::string cp932_to_utf8(std::string_view cp932) {
    bool ascii = true;
    for (unsigned char c : cp932)
        if (c >= 0x80) { ascii = false; break; }
    if (ascii) return std::string(cp932);
    return convert(cp932, true, "\xEF\xBF\xBD");
}

std::string utf8_to_cp932(std::string_view utf8) {
    bool ascii = true;
    for (unsigned char c : utf8)
        if (c >= 0x80) { ascii = false; break; }
    if (ascii) return std::string(utf8);
    return convert(utf8, false, "?");
}

}  // namespace kaleid
