// The script core's record: the script and where it stands, its labels,
// variables and readers, the call stack, the interpreter, and the few pieces
// every layer above shares (the reading modes, save points, read flags). The
// layers above extend it (archive/floor.h … text/floor.h); the game is
// assembled on top of them (shell/engine_state.h).
#pragma once

#include <cstdint>

#include "engine/app_state.h"
#include "engine/callstack.h"
#include "engine/control_flow.h"
#include "engine/expressions.h"
#include "engine/interpreter.h"
#include "engine/labels.h"
#include "engine/line_coverage.h"
#include "engine/load_errors.h"
#include "engine/modes.h"
#include "engine/choose_rule.h"
#include "engine/random.h"
#include "engine/read_flags.h"
#include "engine/readers.h"
#include "engine/return_values.h"
#include "engine/save_points.h"
#include "engine/script.h"
#include "engine/trace.h"
#include "engine/variables.h"

namespace kaleid {

class Backend;
class Host;

struct Core {
    Backend* backend = nullptr;
    // The game above the core (engine/host.h); set by whoever assembles it.
    Host* host = nullptr;

    ScriptState script;
    int32_t script_pos = 0;  // ScriptPos
    LabelTable labels;
    NameLog file_log;
    NameLog label_log;
    VariableState variables;
    ReaderState readers;
    ExpressionState expressions;
    CallStack call_stack;
    ControlFlowState control_flow;
    InterpreterState interpreter;
    TraceState trace;
    RandomState random;
    ChooseRule choose;  // --choose
    LineCoverage coverage;  // --coverage
    ReturnValues returns;
    LoadErrorState load_errors;
    bool reporting_error = false;

    AppState app;
    ModeState modes;
    SaveState save;
    ReadFlagState read_flags;
};

}  // namespace kaleid
