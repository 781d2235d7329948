// Reading one value from an ini file the way Windows profile reads do:
// `[section]` headers and `key=value` lines, names compared without regard to
// the case of ASCII letters, blanks around names and values dropped and one
// pair of enclosing quotes removed from a value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kaleid {

// Longest value kept, in bytes: a 256-byte result buffer with its terminator.
constexpr size_t IniValueLimit = 255;

// The value of `key` in the first `section` of the Shift_JIS text `ini`; the
// empty string when there is none. Values are cut to IniValueLimit bytes at a
// character boundary.
std::string ini_value(std::string_view ini, std::string_view section, std::string_view key);

}  // namespace kaleid
