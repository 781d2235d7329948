// The commands that define buttons and shape their waits (the waits
// themselves are called from the text layer, which owns the text window).
#pragma once

#include <span>

namespace kaleid {

struct CommandDecl;

std::span<const CommandDecl> button_commands();

}  // namespace kaleid
