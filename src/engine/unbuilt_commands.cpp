// The commands a script may name that this engine does not run yet: known, so
// that naming one is reported as not built rather than as a syntax error.
#include "engine/commands.h"

namespace kaleid {

std::span<const CommandDecl> unbuilt_commands() {
    static constexpr CommandDecl commands[] = {
        {"avi", CommandPhase::Game},
        {"chkdbg", CommandPhase::Define},
        {"createdebugwindow", CommandPhase::Define},
        {"deletemenu", CommandPhase::Define},
        {"filelog", CommandPhase::Define},
        {"getlog", CommandPhase::Game},
        {"gettext", CommandPhase::Game},
        {"getversion", CommandPhase::Common},
        {"globalon", CommandPhase::Define},
        {"input", CommandPhase::Game},
        {"inputnum", CommandPhase::Game},
        {"inputstr", CommandPhase::Game},
        {"insertmenu", CommandPhase::Define},
        {"killmenu", CommandPhase::Define},
        {"labellog", CommandPhase::Define},
        {"logsp", CommandPhase::Game},
        {"logsp2", CommandPhase::Game},
        {"logsph", CommandPhase::Game},
        {"logsph2", CommandPhase::Game},
        {"lookbackbutton", CommandPhase::Define},
        {"lookbackcolor", CommandPhase::Define},
        {"lookbackflush", CommandPhase::Game},
        {"lookbackoff", CommandPhase::Game},
        {"lookbackon", CommandPhase::Game},
        {"lookbacksp", CommandPhase::Define},
        {"maxkaisoupage", CommandPhase::Define},
        {"menu_automode", CommandPhase::Game},
        {"menu_cd_off", CommandPhase::Game},
        {"menu_cd_on", CommandPhase::Game},
        {"menu_click_def", CommandPhase::Game},
        {"menu_click_page", CommandPhase::Game},
        {"menu_dwavvol", CommandPhase::Game},
        {"menu_end", CommandPhase::Game},
        {"menu_full", CommandPhase::Game},
        {"menu_window", CommandPhase::Game},
        {"menuselectcolor", CommandPhase::Define},
        {"menusetwindow", CommandPhase::Define},
        {"minimizewindow", CommandPhase::Game},
        {"mousecursor", CommandPhase::Common},
        {"movie", CommandPhase::Game},
        {"mpegplay", CommandPhase::Game},
        {"mpegplay2", CommandPhase::Game},
        {"resetmenu", CommandPhase::Define},
        {"rlookback", CommandPhase::Define},
        {"rmenu", CommandPhase::Define},
        {"rmode", CommandPhase::Game},
        {"roff", CommandPhase::Define},
        {"swf", CommandPhase::Game},
        {"systemcall", CommandPhase::Game},
        {"textfield", CommandPhase::Game},
        {"versionstr", CommandPhase::Define},
    };
    return commands;
}

}  // namespace kaleid
