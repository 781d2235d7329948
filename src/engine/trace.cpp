#include "engine/trace.h"

#include "engine/core.h"
#include "engine/script.h"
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
    ScriptPosition where = locate_position(state.script, state.script_pos);
    trace_line(state, msg("%d.txt line:%d 命令:%s", {int64_t{where.file}, int64_t{where.line}, token}));
}

bool open_trace(Core& state, const char* path) {
    state.trace.file = std::fopen(path, "wb");
    return state.trace.file != nullptr;
}

void close_trace(Core& state) {
    if (state.trace.file) std::fclose(state.trace.file);
    state.trace.file = nullptr;
}

}  // namespace kaleid
