// The sound layer's commands: sound effects and voices, and music.
#pragma once

#include <span>

namespace kaleid {

struct CommandDecl;

std::span<const CommandDecl> sound_commands();
std::span<const CommandDecl> music_commands();
std::span<const CommandDecl> volume_commands();

}  // namespace kaleid
