#include "text/log.h"

#include "shell/engine_state.h"

namespace kaleid {

// No page is kept until the lookback exists.
int32_t log_page_count(const EngineState&) { return 0; }

}  // namespace kaleid
