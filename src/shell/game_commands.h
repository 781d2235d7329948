// The game's command table: every layer's lists put together.
#pragma once

namespace kaleid {

struct CommandTable;

// Built on first use and installed as the core's command table.
const CommandTable& game_command_table();

}  // namespace kaleid
