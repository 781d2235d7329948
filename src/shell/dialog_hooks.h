// The dialogs the menu opens. Each is a named door: until the dialogs exist
// it says on standard error that it was asked for and changes nothing.
#pragma once

namespace kaleid {

struct EngineState;

void open_cd_drive_dialog(EngineState& state);
void open_volume_dialog(EngineState& state);
void open_text_speed_dialog(EngineState& state);
// With the debug marker file: a variable number, then its value.
void open_variable_dialogs(EngineState& state);
void open_debug_window(EngineState& state);

}  // namespace kaleid
