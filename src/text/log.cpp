#include "text/log.h"

#include "text/floor.h"

namespace kaleid {

// No page is kept until the lookback exists.
int32_t log_page_count(const TextFloor&) { return 0; }

}  // namespace kaleid
