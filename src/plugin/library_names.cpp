#include "plugin/library_names.h"

namespace kaleid {

LibraryName split_library_name(std::string_view text) {
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return {std::string(text), {}};
    return {std::string(text.substr(0, slash)), std::string(text.substr(slash + 1))};
}

bool plugin_library_allowed(std::string_view library) {
    if (library.empty() || library == "." || library == "..") return false;
    // A Shift_JIS trail byte can be 0x5C; a name that holds a two-byte
    // character is read byte pair by byte pair so that it is not taken for
    // a separator.
    for (size_t i = 0; i < library.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(library[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':') return false;
    }
    return true;
}

}  // namespace kaleid
