// The script's commands of the main window's menu and cursor.
#pragma once

#include <span>

namespace kaleid {

struct CommandDecl;

std::span<const CommandDecl> menu_commands();

}  // namespace kaleid
