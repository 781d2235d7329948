/*
 * Writes trace lines as UTF-8 to a temporary stream that open_trace creates, and moves the result
 * to the asked-for path in close_trace. The open stream is itself the on switch: while it is null,
 * the writing functions return at once.
 */
#include "engine/trace.h"

#include "engine/core.h"
#include "engine/script.h"
#include "platform/files.h"
#include "platform/text_codec.h"

namespace kaleid {

bool tracing(const Core& state) { return state.trace.file != nullptr; }

void trace_line(Core& state, const SjisText& line) {
    if (!state.trace.file) return;
    std::string utf8 = cp932_to_utf8(line.bytes);
    std::fwrite(utf8.data(), 1, utf8.size(), state.trace.file);
    std::fputc('\n', state.trace.file);
}

void trace_command(Core& state, std::string_view token) {
    if (!state.trace.file) return;
    // Must run before the command moves script_pos, or the line would name a later place.
    ScriptPosition where = locate_position(state.script, state.script_pos);
    trace_line(state, msg("%d.txt line:%d 命令:%s", {int64_t{where.file}, int64_t{where.line}, token}));
}

bool open_trace(Core& state, const char* path) {
    TraceState& trace = state.trace;
    trace.file = create_stream_beside(path, trace.temp_path);
    if (!trace.file) return false;
    trace.path = path;
    return true;
}

void close_trace(Core& state) {
    TraceState& trace = state.trace;
    if (!trace.file) return;
    // fclose flushes the last buffered bytes, so its failure means an incomplete file, which is
    // removed rather than committed.
    bool written = std::fclose(trace.file) == 0;
    trace.file = nullptr;
    if (!written) std::remove(trace.temp_path.c_str());
    else if (!commit_file_beside(trace.temp_path, trace.path))
        std::fprintf(stderr, "kaleid: cannot write the trace file %s\n", trace.path.c_str());
}

}  // namespace kaleid
