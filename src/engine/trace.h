// The trace of commands and variable accesses: the debug window's lines,
// written to the --trace file while tracing.
#pragma once

#include <cstdio>
#include <string_view>

#include "engine/errors.h"

namespace kaleid {

struct EngineState;

struct TraceState {
    std::FILE* file = nullptr;
};

bool tracing(const EngineState& state);
void trace_line(EngineState& state, const SjisText& line);
// "%d.txt line:%d 命令:%s" for the command about to run.
void trace_command(EngineState& state, std::string_view token);
bool open_trace(EngineState& state, const char* path);
void close_trace(EngineState& state);

}  // namespace kaleid
