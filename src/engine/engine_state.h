// The engine-wide state: one instance for the process. Each subsystem owns its
// record and reaches the others' only through their functions.
#pragma once

#include <cstdint>

#include "archive/resources.h"
#include "engine/callstack.h"
#include "engine/control_flow.h"
#include "engine/expressions.h"
#include "engine/interpreter.h"
#include "engine/labels.h"
#include "engine/load_errors.h"
#include "engine/random.h"
#include "engine/readers.h"
#include "engine/return_values.h"
#include "engine/script.h"
#include "engine/trace.h"
#include "engine/variables.h"
#include "graphics/effects.h"
#include "graphics/images.h"
#include "graphics/scene.h"
#include "graphics/screen.h"
#include "interaction/input.h"
#include "interaction/traps.h"
#include "save/read_flags.h"
#include "save/save_slots.h"
#include "shell/app.h"
#include "sound/sound_state.h"
#include "text/click_wait.h"
#include "text/modes.h"
#include "text/text_output.h"
#include "text/text_window.h"

namespace kaleid {

// Holds the records of the subsystems by value, so they are constructed together in declaration
// order and destroyed in reverse, while the backend is only pointed to.
class Backend;

struct EngineState {
    // Null until assigned; destroying this record does not free what it points to.
    Backend* backend = nullptr;

    // script engine
    ScriptState script;
    int32_t script_pos = 0;  // ScriptPos
    LabelTable labels;
    // The log that fchk conditions search; lchk conditions search label_log.
    NameLog file_log;
    NameLog label_log;
    VariableState variables;
    ReaderState readers;
    // Compiled expressions are reused only while their generation matches the one in `readers`, so
    // the two records belong together.
    ExpressionState expressions;
    CallStack call_stack;
    ControlFlowState control_flow;
    InterpreterState interpreter;
    TraceState trace;
    RandomState random;
    ReturnValues returns;
    LoadErrorState load_errors;
    // Set before the error slot is saved, so an error raised by that save does not start a second
    // save.
    bool reporting_error = false;

    // archives and resources
    ResourceState resources;

    // graphics
    ScreenState screen;
    ImageLoadState images;
    SceneState scene;
    EffectState effects;

    // text
    TextWindow text_window;
    TextOutputState text_output;
    ModeState modes;
    ClickWaitState click_wait;

    // interaction
    InputState input;
    TrapState traps;

    // sound
    SoundState sound;

    // saving
    SaveState save;
    ReadFlagState read_flags;

    // shell
    AppState app;
};

}  // namespace kaleid
