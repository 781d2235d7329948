#include "archive/spb.h"

namespace kaleid {

// Placeholder until the SPB decoder lands: no stream decodes yet.
bool spb_decode(const uint8_t*, size_t, Surface&) {
    return false;
}

}  // namespace kaleid
