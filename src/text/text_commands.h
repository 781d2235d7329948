// The text layer's window and output commands (the click waits' are in click_wait.h).
#pragma once

#include <span>

namespace kaleid {

struct CommandDecl;

std::span<const CommandDecl> text_commands();

}  // namespace kaleid
