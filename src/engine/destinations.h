// The destination parameter that commands storing a result begin with: a '%'
// (or '$') and the variable's number. A command names its own message for a
// parameter that is not one.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/variables.h"  // store_clamped

namespace kaleid {

struct Core;

// Skips blanks, requires '%' and reads the number after it with read_number;
// anything else reports `message_utf8` under `title_utf8`.
int32_t read_numeric_destination(Core& state, std::string_view message_utf8,
                                 std::string_view title_utf8 = "構文エラー");
// The same with '$' for a string variable.
int32_t read_string_destination(Core& state, std::string_view message_utf8,
                                std::string_view title_utf8 = "構文エラー");

}  // namespace kaleid
