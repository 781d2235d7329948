/*
 * Answers each of the menu's dialog requests with one line on standard error that names the
 * dialog; the engine state passed in is left unused.
 */
#include "shell/dialog_hooks.h"

#include <cstdio>

namespace kaleid {
namespace {

void not_yet(const char* dialog) { std::fprintf(stderr, "kaleid: the %s is not built yet\n", dialog); }

}  // namespace

void open_cd_drive_dialog(EngineState&) { not_yet("CD drive dialog"); }
void open_volume_dialog(EngineState&) { not_yet("volume dialog"); }
void open_text_speed_dialog(EngineState&) { not_yet("text speed dialog"); }
void open_variable_dialogs(EngineState&) { not_yet("variable dialog"); }
void open_debug_window(EngineState&) { not_yet("debug window"); }

}  // namespace kaleid
