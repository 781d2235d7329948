// The sprite-control strings of spstr and of extended buttons: a run of
// one-letter commands on sprites by number, each letter in either case.
//   C n          hide sprite n
//   P n[,c]      show sprite n in cell c (0)
//   M n,x,y      show sprite n moved to (x, y)
//   S ch,(file)  play the file once on sound channel ch; "()" stops it
// Spaces and tabs between commands are skipped. Areas that change are
// marked dirty; the caller shows them.
#pragma once

#include <string_view>

namespace kaleid {

struct GraphicsFloor;

// What a command does with a number that is no sprite's: a script error
// (spstr), or nothing, as for a slot not in use (extended buttons).
enum class SpriteNumbers { Checked, Ignored };

// Errors end the run through report_error.
void apply_sprite_script(GraphicsFloor& state, std::string_view script,
                         SpriteNumbers numbers = SpriteNumbers::Checked);

}  // namespace kaleid
