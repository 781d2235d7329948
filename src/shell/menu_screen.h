// A menu screen of the system menu: the scene darkened behind it, rows of
// text in the menu's own font and colours, chosen by mouse or keyboard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kaleid {

struct EngineState;

// The darkened scene, once per screen (`menu_prepared` says it is done).
void darken_menu_screen(EngineState& state);
// The centred item list: the chosen index, or −1 when cancelled by a right
// click or Escape, or when a reset was asked for.
int32_t select_menu_item(EngineState& state, const std::vector<std::string>& texts);

}  // namespace kaleid
