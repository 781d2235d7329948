// Image loading through image tags.
#pragma once

namespace kaleid {

struct ImageLoadState {};

}  // namespace kaleid
