// The commands of the page log, the lookback screen and the log sprites.
#pragma once

#include <span>

namespace kaleid {

struct CommandDecl;

std::span<const CommandDecl> log_commands();

}  // namespace kaleid
