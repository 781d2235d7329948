// The command reference for authors (docs/commands.md): the game's command
// table, which says phase and whether a command is built, joined with what
// each command takes and does (engine/command_docs.h).
#pragma once

#include <string>

namespace kaleid {

std::string command_reference_markdown();

}  // namespace kaleid
