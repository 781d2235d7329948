// The author's picture tools: commands that cut, join and convert picture
// files, make placeholder pictures and font sheets, and derive alpha pictures
// from renders on black and white. They write only inside the game directory.
#pragma once

#include <span>

namespace kaleid {

struct CommandDecl;

std::span<const CommandDecl> image_tool_commands();

}  // namespace kaleid
