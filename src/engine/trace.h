// The trace of commands and variable accesses: the debug window's lines,
// written to the --trace file while tracing.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/errors.h"

namespace kaleid {

struct Core;

struct TraceState {
    std::FILE* file = nullptr;
    // Written beside the asked-for file and renamed over it when closed.
    std::string temp_path, path;
};

bool tracing(const Core& state);
void trace_line(Core& state, const SjisText& line);
// "%d.txt line:%d 命令:%s" for the command about to run.
void trace_command(Core& state, std::string_view token);
bool open_trace(Core& state, const char* path);
void close_trace(Core& state);

}  // namespace kaleid
