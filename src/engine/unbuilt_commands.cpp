// The commands a script may name that this engine does not run yet: known, so
// that naming one is reported as not built rather than as a syntax error.
#include "engine/commands.h"

namespace kaleid {

std::span<const CommandDecl> unbuilt_commands() {
    static constexpr CommandDecl commands[] = {
        {"avi", CommandPhase::Game},
        {"chkdbg", CommandPhase::Define},
        {"createdebugwindow", CommandPhase::Define},
        {"filelog", CommandPhase::Define},
        {"globalon", CommandPhase::Define},
        {"input", CommandPhase::Game},
        {"inputnum", CommandPhase::Game},
        {"inputstr", CommandPhase::Game},
        {"labellog", CommandPhase::Define},
        {"movie", CommandPhase::Game},
        {"mpegplay", CommandPhase::Game},
        {"mpegplay2", CommandPhase::Game},
        {"swf", CommandPhase::Game},
        {"textfield", CommandPhase::Game},
    };
    return commands;
}

}  // namespace kaleid
