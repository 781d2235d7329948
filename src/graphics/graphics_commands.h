// The graphics layer's picture and file commands; the scene's and the
// effects' lists are declared in scene.h and effects.h.
#pragma once

#include <span>

namespace kaleid {

struct CommandDecl;

std::span<const CommandDecl> graphics_commands();
std::span<const CommandDecl> file_commands();
std::span<const CommandDecl> sprite_commands();
std::span<const CommandDecl> drawing_commands();
std::span<const CommandDecl> filter_commands();

}  // namespace kaleid
