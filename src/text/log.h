// The page log that the lookback pages through.
#pragma once

#include <cstdint>

namespace kaleid {

struct TextFloor;

// Pages committed to the log so far.
int32_t log_page_count(const TextFloor& state);

}  // namespace kaleid
