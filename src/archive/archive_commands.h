// The archive layer's commands: the archive settings.
#pragma once

#include <span>

namespace kaleid {

struct CommandDecl;

std::span<const CommandDecl> archive_commands();

}  // namespace kaleid
