// Text lines of the script, as the interpreter meets them.
#pragma once

#include "engine/commands.h"

namespace kaleid {

struct TextFloor;

// The text line (or pretext bracket) at ScriptPos, up to its end.
void run_text_line(TextFloor& state, Phase phase);

}  // namespace kaleid
