// A text line as the interpreter hands it over: the pretext subroutine
// before it, the text read into one segment with its variables expanded,
// and the segment given to the text output.
#include "text/text_line.h"

#include <string>
#include <string_view>
#include <vector>

#include "engine/callstack.h"
#include "engine/errors.h"
#include "engine/host.h"
#include "engine/interpreter.h"
#include "engine/labels.h"
#include "engine/readers.h"
#include "engine/save_points.h"
#include "engine/script.h"
#include "text/floor.h"
#include "text/text_output.h"
#include "text/text_window.h"

namespace kaleid {
namespace {

void call_pretext(TextFloor& state) {
    push_call(state, state.script_pos, "defsub文のせいでスタックが溢れました。");
    jump_to_label(state, state.text_output.pretext_label);
    disable_save_point_once(state);
    state.interpreter.pretext_called = true;
}

// Rewrites 【 … 】 to [[ … ]] in place; the search for the closing bracket
// stops at the end of the buffer and moves by whole characters.
void rewrite_fullwidth_brackets(TextFloor& state) {
    // The closing bracket may stand inside a parameter read before.
    forget_parses(state);
    char* b = state.script.buffer.data();
    int32_t pos = state.script_pos;
    b[pos] = '[';
    b[pos + 1] = '[';
    for (int32_t i = pos + 2; i < state.script.length;) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        if (c == 0x81 && i + 1 < state.script.length && static_cast<unsigned char>(b[i + 1]) == 0x7A) {
            b[i] = ']';
            b[i + 1] = ']';
            break;
        }
        i += (is_sjis_lead_byte(c) && i + 1 < state.script.length) ? 2 : 1;
    }
}

void run_line(TextFloor& state, Phase phase) {
    const char* b = state.script.buffer.data();
    int32_t& pos = state.script_pos;
    if (!state.interpreter.pretext_called && state.text_output.pretext_on &&
        (pos == 0 || b[pos - 1] == '\n' || b[pos - 1] == '\r')) {
        call_pretext(state);
        return;
    }
    if (phase == Phase::Define)
        report_error(state, "定義ブロックエラー", msg("*defineブロックには、表示文はおけません。"));
    std::string segment;
    // Where each segment byte came from, so that the text output can send the
    // script back to the exact byte after a character.
    std::vector<int32_t>& offsets = state.text_output.segment_offsets;
    offsets.clear();
    auto append = [&](std::string_view bytes, int32_t from) {
        segment += bytes;
        offsets.insert(offsets.end(), bytes.size(), from);
    };
    for (;;) {
        unsigned char c = static_cast<unsigned char>(b[pos]);
        int32_t from = pos;
        if (is_sjis_lead_byte(c)) {
            if (b[pos + 1] == '\0') {
                ++pos;
                continue;
            }
            segment += b[pos];
            segment += b[pos + 1];
            offsets.push_back(pos);
            offsets.push_back(pos + 1);
            pos += 2;
        } else if (c == '\0' || c == '\n') {
            const TextOutputState& out = state.text_output;
            if (out.linepage_on) append("\\", from);
            if (out.linepage2_on)
                append(text_window_line(state) < text_window_line_count(state) - out.page_margin_lines ? "@" : "\\",
                       from);
            break;
        } else if ((c == '@' || c == '\\') && state.text_output.text_subroutine_on) {
            append(std::string_view(b + pos, 1), from);
            ++pos;
            break;
        } else if (c == '$') {
            append(read_string(state), from);
        } else if ((c == '%' || c == '?') && !(pos >= 2 && b[pos - 2] == '!')) {
            append(fullwidth_number(read_number(state)), from);
        } else {
            append(std::string_view(b + pos, 1), from);
            ++pos;
        }
    }
    output_text(state, segment);
    if (state.interpreter.reset_pending) state.host->reset_game(state);
    state.interpreter.pretext_called = false;
}

}  // namespace

void run_text_line(TextFloor& state, Phase phase) {
    const char* b = state.script.buffer.data();
    int32_t& pos = state.script_pos;
    unsigned char c = static_cast<unsigned char>(b[pos]);
    if (c == '[' && state.text_output.pretext_on) {
        if (b[pos + 1] == '[') ++pos;
        call_pretext(state);
    } else if (c == 0x81 && static_cast<unsigned char>(b[pos + 1]) == 0x79 && state.text_output.pretext_on &&
               state.text_output.fullwidth_brackets) {
        rewrite_fullwidth_brackets(state);
        ++pos;
        call_pretext(state);
    } else {
        run_line(state, phase);
    }
}

}  // namespace kaleid
