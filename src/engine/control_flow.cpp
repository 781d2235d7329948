#include "engine/control_flow.h"

#include <cstring>

#include "engine/callstack.h"
#include "engine/commands.h"
#include "engine/core.h"
#include "engine/errors.h"
#include "engine/expressions.h"
#include "engine/host.h"
#include "engine/labels.h"
#include "engine/readers.h"
#include "engine/script.h"
#include "engine/statement_forms.h"
#include "engine/variables.h"
#include "platform/platform.h"

namespace kaleid {
namespace {

[[noreturn]] void stack_error(Core& state, std::string_view message_utf8) {
    report_error(state, "スタックエラー", msg(message_utf8));
}

// The top word of the stack as a position: where a return continues, the
// caller's arguments (getparam) or the text line's tag (gettag). A loop frame
// on top, or a word that no push of this run can have made (a damaged save),
// is a mismatch of the command that uses it.
int32_t position_slot(Core& state, std::string_view mismatch_utf8) {
    CallStack& stack = state.call_stack;
    if (stack.depth == 0) stack_error(state, mismatch_utf8);
    int32_t word = stack.words[stack.depth - 1];
    if (word < 0 || word > state.script.length) stack_error(state, mismatch_utf8);
    return stack.depth - 1;
}

int32_t pop_return_position(Core& state, std::string_view mismatch_utf8) {
    int32_t slot = position_slot(state, mismatch_utf8);
    state.call_stack.depth = slot;
    return state.call_stack.words[slot];
}

// Runs `read` at another position of the script and returns where it stopped;
// ScriptPos is back on the command's own line afterwards.
template <typename Read>
int32_t read_at(Core& state, int32_t position, Read read) {
    int32_t own = state.script_pos;
    state.script_pos = position;
    read();
    int32_t reached = state.script_pos;
    state.script_pos = own;
    return reached;
}

void cmd_goto(Core& state) {
    jump_to_label(state, read_label(state));
}

void cmd_gosub(Core& state) {
    if (state.call_stack.depth > 999) stack_error(state, "gosub文のせいでスタックが溢れました。");
    std::string label = read_label(state);
    push_call(state, state.script_pos, "gosub文のせいでスタックが溢れました。");
    jump_to_label(state, label);
}

bool run_goto(Core& state, const StatementForm& form) {
    jump_to_label_row(state, form.number);
    return true;
}

bool compile_goto(Core& state, int32_t p, StatementForm& form) {
    if (!scan_label(state, p, form.number)) return false;
    form.run = run_goto;
    return true;
}

bool run_gosub(Core& state, const StatementForm& form) {
    if (state.call_stack.depth > 999) return false;  // the handler reports it
    state.call_stack.words[state.call_stack.depth++] = form.end;
    jump_to_label_row(state, form.number);
    return true;
}

bool compile_gosub(Core& state, int32_t p, StatementForm& form) {
    if (!scan_label(state, p, form.number)) return false;
    form.end = p;
    form.run = run_gosub;
    return true;
}

// A return that needs nothing but its position, from a return entry on top;
// anything else is the handler's.
bool run_return(Core& state, const StatementForm&) {
    CallStack& stack = state.call_stack;
    if (state.control_flow.right_click_subroutine_started || stack.depth == 0) return false;
    int32_t word = stack.words[stack.depth - 1];
    if (word < 0 || word > state.script.length) return false;
    --stack.depth;
    state.script_pos = word;
    return true;
}

bool compile_return(Core&, int32_t, StatementForm& form) {
    form.run = run_return;
    return true;
}

void cmd_return(Core& state) {
    state.script_pos = pop_return_position(state, "returnとgosub文が正しく対応していません。");
    ControlFlowState& flow = state.control_flow;
    if (!flow.right_click_subroutine_started) return;
    flow.right_click_subroutine_started = false;
    if (flow.interrupted_wait_kind == InterruptedWait::ClickWait) state.host->output_text(state, "@");
    if (flow.interrupted_wait_kind == InterruptedWait::PageWait) state.host->output_text(state, "\\");
}

void cmd_noreturn(Core& state) {
    pop_return_position(state, "noreturnとgosub文が正しく対応していません。");
}

void cmd_tablegoto(Core& state) {
    int32_t n = evaluate_expression(state);
    expect_comma(state);
    for (int32_t i = 0; i < n; ++i) {
        read_label(state);
        expect_comma(state);
    }
    jump_to_label(state, read_label(state));
}

void cmd_jumpf(Core& state) {
    // By whole characters: 0x7E is also the second byte of some two-byte ones.
    const char* b = state.script.buffer.data();
    for (int32_t i = state.script_pos; b[i] != '\0';) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        if (c == '~') {
            state.script_pos = i + 1;
            return;
        }
        i += is_sjis_lead_byte(c) && b[i + 1] != '\0' ? 2 : 1;
    }
    report_error(state, "エラー", msg("jumpf命令が~を見つけられませんでした。"));
}

void cmd_jumpb(Core& state) {
    // Line by line, each walked from its start by whole characters (a newline
    // is never the second byte of one), so every byte is looked at twice at most.
    const char* b = state.script.buffer.data();
    for (int32_t last = state.script_pos; last >= 0;) {
        int32_t start = last;
        while (start > 0 && b[start - 1] != '\n') --start;
        int32_t found = -1;
        for (int32_t i = start; i <= last;) {
            unsigned char c = static_cast<unsigned char>(b[i]);
            if (c == '~') found = i;
            i += is_sjis_lead_byte(c) && b[i + 1] != '\0' ? 2 : 1;
        }
        if (found >= 0) {
            state.script_pos = found + 1;
            return;
        }
        last = start - 1;
    }
    report_error(state, "エラー", msg("jumpb命令が~を見つけられませんでした。"));
}

void cmd_skip(Core& state) {
    int32_t n = evaluate_expression(state);
    const char* b = state.script.buffer.data();
    int32_t& pos = state.script_pos;
    auto out_of_script = [&]() {
        report_error(state, "構文エラー", msg("SKIPがスクリプトの範囲を飛び出しました。"));
    };
    if (n > 0) {
        for (int32_t i = 0; i < n; ++i) {
            const void* nl =
                std::memchr(b + pos, '\n', static_cast<size_t>(state.script.length - pos));
            if (!nl) out_of_script();
            pos = static_cast<int32_t>(static_cast<const char*>(nl) - b) + 1;
        }
    } else if (n < 0) {
        if (b[pos] == '\n') --pos;
        // 1 − n newlines back: the one that ends the line above each step.
        for (int64_t i = 0; i < 1 - int64_t{n}; ++i) {
            for (;;) {
                if (pos < 0) out_of_script();
                if (b[pos] == '\n') break;
                if (pos == 0) out_of_script();
                --pos;
            }
            --pos;
        }
        ++pos;
    }
}

// The loop test of for and next; a step of 0 never finishes.
bool loop_finished(int32_t value, int32_t end, int32_t step) {
    return (value > end && step > 0) || (value < end && step < 0);
}

// Skips to just after the first `next` that begins a statement; nesting is
// not counted.
void skip_to_next(Core& state) {
    const char* b = state.script.buffer.data();
    int32_t& pos = state.script_pos;
    for (;;) {
        if (read_token(state) == "next") return;
        while (b[pos] != '\0' && b[pos] != '\n' && b[pos] != ':') ++pos;
        if (b[pos] == '\0') return;
        ++pos;
    }
}

void cmd_for(Core& state) {
    CallStack& stack = state.call_stack;
    if (stack.depth > 996) stack_error(state, "for文のせいでスタックが溢れました。");
    auto bad_form = [&]() {
        report_error(state, "構文エラー",
                     msg("for文の書式が違います。for %変数番号=数字 to 数字 (step 数字)です。"));
    };
    const char* b = state.script.buffer.data();
    int32_t& pos = state.script_pos;
    skip_blanks(state);
    if (b[pos] != '%') bad_form();
    ++pos;
    int32_t variable = read_number(state);
    skip_blanks(state);
    if (b[pos] != '=') bad_form();
    ++pos;
    set_numeric_variable(state, variable, evaluate_expression(state));
    apply_variable_limits(state);
    stack.words[stack.depth++] = variable;
    if (read_token(state) != "to") bad_form();
    int32_t end = evaluate_expression(state);
    stack.words[stack.depth++] = end;
    skip_blanks(state);
    int32_t step = 1;
    if (b[pos] == 's') {
        if (read_token(state) != "step") bad_form();
        step = evaluate_expression(state);
    }
    stack.words[stack.depth++] = step;
    stack.words[stack.depth++] = -pos;
    if (loop_finished(numeric_variable(state, variable), end, step)) {
        stack.depth -= LoopFrameWords;
        skip_to_next(state);
    }
}

// Where the loop whose frame is on top continues, or -1 when the top is no
// loop frame or its word is no position of this script (a damaged save).
int32_t loop_body(const Core& state) {
    const CallStack& stack = state.call_stack;
    if (!loop_frame_on_top(stack)) return -1;
    int32_t body = static_cast<int32_t>(0u - static_cast<uint32_t>(stack.words[stack.depth - 1]));
    return body >= 0 && body <= state.script.length ? body : -1;
}

// Steps the loop whose frame is on top; false, having changed nothing, when
// there is no such loop or its frame names no variable.
bool run_next(Core& state, const StatementForm&) {
    CallStack& stack = state.call_stack;
    int32_t body = loop_body(state);
    if (body < 0) return false;
    const int32_t* frame = &stack.words[stack.depth - LoopFrameWords];
    int32_t variable = frame[0], end = frame[1], step = frame[2];
    if (variable < 0 || variable >= VariableCount) return false;
    int32_t& value = state.variables.numeric[variable];
    // A counter that would step past the 32-bit range has passed any bound
    // it could have; it still wraps as a 32-bit add does, but the loop ends
    // rather than starting over from the other end of the range.
    int64_t next = int64_t{value} + step;
    bool wrapped = next > INT32_MAX || next < INT32_MIN;
    value = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(step));
    apply_variable_limits(state);
    if (wrapped || loop_finished(value, end, step)) {
        stack.depth -= LoopFrameWords;
        return true;
    }
    state.script_pos = body;
    return true;
}

bool compile_next(Core&, int32_t, StatementForm& form) {
    form.run = run_next;
    return true;
}

// `word` (lower case) as read_token reads it at `p`, with the blanks around it.
bool scan_keyword(const Core& state, int32_t& p, std::string_view word) {
    const char* b = state.script.buffer.data();
    int32_t q = p;
    while (b[q] == ' ' || b[q] == '\t') ++q;
    for (char c : word) {
        if ((b[q] | 0x20) != c) return false;
        ++q;
    }
    char c = b[q];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') return false;
    while (b[q] == ' ' || b[q] == '\t') ++q;
    p = q;
    return true;
}

// `%n=expression to expression [step expression]`: the frame is pushed word
// by word as the handler pushes it, so that an error in a bound leaves the
// same words behind.
bool run_for(Core& state, const StatementForm& form) {
    CallStack& stack = state.call_stack;
    if (stack.depth > 996) return false;  // the handler reports it
    const CompiledExpression* first = compiled_expression_at(state, form.at[0]);
    const CompiledExpression* last = compiled_expression_at(state, form.at[1]);
    const CompiledExpression* step_at = form.code[0] ? compiled_expression_at(state, form.at[2]) : nullptr;
    if (!first || !last || (form.code[0] && !step_at)) return false;
    int32_t& value = state.variables.numeric[form.number];
    value = run_compiled_expression(state, *first);
    apply_variable_limits(state);
    stack.words[stack.depth++] = form.number;
    int32_t end = run_compiled_expression(state, *last);
    stack.words[stack.depth++] = end;
    int32_t step = step_at ? run_compiled_expression(state, *step_at) : 1;
    stack.words[stack.depth++] = step;
    state.script_pos = form.end;
    stack.words[stack.depth++] = -form.end;
    if (loop_finished(value, end, step)) {
        stack.depth -= LoopFrameWords;
        skip_to_next(state);
    }
    return true;
}

bool compile_for(Core& state, int32_t p, StatementForm& form) {
    const char* b = state.script.buffer.data();
    if (!scan_variable(state, p, '%', form.number) || b[p] != '=') return false;
    ++p;
    if (!scan_expression(state, p, form.at[0]) || !scan_keyword(state, p, "to") ||
        !scan_expression(state, p, form.at[1]))
        return false;
    while (b[p] == ' ' || b[p] == '\t') ++p;
    form.code[0] = b[p] == 's' ? 1 : 0;
    if (form.code[0] && (!scan_keyword(state, p, "step") || !scan_expression(state, p, form.at[2]))) return false;
    form.end = p;
    form.run = run_for;
    return true;
}

void cmd_next(Core& state) {
    if (run_next(state, StatementForm{})) return;
    CallStack& stack = state.call_stack;
    if (loop_body(state) < 0) stack_error(state, "next文とfor文が正しく対応していません。");
    check_variable_number(state, stack.words[stack.depth - LoopFrameWords]);
}

void cmd_break(Core& state) {
    CallStack& stack = state.call_stack;
    if (!loop_frame_on_top(stack)) stack_error(state, "break文とfor文が正しく対応していません。");
    skip_blanks(state);
    char c = current_byte(state);
    if (c == '*') {
        std::string label = read_label(state);
        stack.depth -= LoopFrameWords;
        jump_to_label(state, label);
        return;
    }
    stack.depth -= LoopFrameWords;
    if (c != '\0') skip_to_next(state);
}

void cmd_defsub(Core& state) {
    std::string name = read_token(state);
    if (!name.empty() && name[0] == '_')
        report_error(state, "エラー", msg("defsubサブルーチンの一文字目に_は使えません。"));
    // Every entry of a name calls the same label, so keeping one is enough.
    state.interpreter.subroutines.insert(name, 0);
    forget_parses(state);  // a command kept by position may now be this subroutine
}

void cmd_getparam(Core& state) {
    int32_t slot =
        position_slot(state, "getparamとサブルーチンの呼び出しが正しく対応していません。");
    int32_t caller = state.call_stack.words[slot];
    const char* b = state.script.buffer.data();
    int32_t& pos = state.script_pos;
    auto bad_receiver = [&]() {
        report_error(state, "エラー", msg("getparam指定が間違っています。"));
    };
    for (;;) {
        skip_blanks(state);
        char kind = b[pos];
        if (kind == '$') {
            ++pos;
            int32_t number = read_number(state);
            std::string value;
            caller = read_at(state, caller, [&]() {
                skip_blanks(state);
                if (b[pos] != '*') {
                    value = read_string(state);
                    return;
                }
                value.push_back('*');
                value += read_label(state);
            });
            set_string_variable(state, number, std::move(value));
        } else if (kind == '%') {
            ++pos;
            int32_t number = read_number(state);
            int32_t value = 0;
            caller = read_at(state, caller, [&]() { value = evaluate_expression(state); });
            set_numeric_variable(state, number, value);
        } else if (kind == 'i' || kind == 's') {
            // By reference: the receiver gets the number of the caller's variable.
            ++pos;
            if (b[pos] != '%') bad_receiver();
            ++pos;
            int32_t number = read_number(state);
            int32_t referenced = 0;
            caller = read_at(state, caller, [&]() {
                skip_blanks(state);
                if (kind == 'i' && b[pos] != '%')
                    report_error(state, "エラー",
                                 msg("数字変数があるべきところで数字変数がありません"));
                if (kind == 's' && b[pos] != '$')
                    report_error(state, "エラー",
                                 msg("文字変数があるべきところで数字変数がありません"));
                ++pos;
                referenced = read_number(state);
                check_variable_number(state, referenced);
            });
            set_numeric_variable(state, number, referenced);
        } else {
            bad_receiver();
        }
        skip_blanks(state);
        if (b[pos] != ',') break;
        expect_comma(state);
        caller = read_at(state, caller, [&]() { expect_comma(state); });
    }
    state.call_stack.words[slot] = caller;
}

// One text field of a tag: up to '/', ']' or the end of the line, kept to
// what a string parameter can hold.
std::string read_tag_text(Core& state, int32_t& tag) {
    const char* b = state.script.buffer.data();
    while (b[tag] == ' ' || b[tag] == '\t') ++tag;
    int32_t start = tag;
    for (;;) {
        unsigned char c = static_cast<unsigned char>(b[tag]);
        if (c == '/' || c == ']' || c == '\0' || c == '\n') break;
        tag += is_sjis_lead_byte(c) && b[tag + 1] != '\0' ? 2 : 1;
        if (tag - start > MaxQuotedString) {
            state.script_pos = start;
            report_error(
                state, "構文エラー",
                msg("文字列が長すぎます。:%s", {std::string_view(b + start, MaxQuotedString)}));
        }
    }
    return std::string(b + start, static_cast<size_t>(tag - start));
}

void cmd_gettag(Core& state) {
    int32_t slot = position_slot(state, "gettagとサブルーチンの呼び出しが正しく対応していません。");
    int32_t tag = state.call_stack.words[slot];
    const char* b = state.script.buffer.data();
    int32_t& pos = state.script_pos;
    bool fields_left = b[tag] == '[';
    if (fields_left) ++tag;
    for (;;) {
        skip_blanks(state);
        char kind = b[pos];
        if (kind != '$' && kind != '%')
            report_error(state, "エラー", msg("gettag指定が間違っています。"));
        ++pos;
        int32_t number = read_number(state);
        if (kind == '$') {
            set_string_variable(state, number,
                                fields_left ? read_tag_text(state, tag) : std::string());
        } else {
            int32_t value = 0;
            if (fields_left) tag = read_at(state, tag, [&]() { value = read_number(state); });
            set_numeric_variable(state, number, value);
        }
        skip_blanks(state);
        if (b[pos] != ',') break;
        expect_comma(state);
        if (!fields_left) continue;
        while (b[tag] == ' ' || b[tag] == '\t') ++tag;
        if (b[tag] == ']' || b[tag] == '\0' || b[tag] == '\n') {
            fields_left = false;
            continue;
        }
        ++tag;  // the delimiter
        while (b[tag] == ' ' || b[tag] == '\t') ++tag;
    }
    // "]]" is what a full-width bracket pair became.
    while (b[tag] == ']') ++tag;
    state.call_stack.words[slot] = tag;
}

void cmd_rgosub(Core& state) {
    state.control_flow.right_click_label = read_label(state);
    state.control_flow.right_click_mode = RightClickSubroutineMode;
}

void cmd_end(Core&) {
    throw StopRequest{StopReason::End};
}

void cmd_reset(Core& state) {
    state.host->reset_game(state);
}

void cmd_definereset(Core& state) {
    state.interpreter.restart_request = true;
}

}  // namespace

void start_right_click_subroutine(Core& state, InterruptedWait kind) {
    push_call(state, state.script_pos, "rgosub処理のせいでスタックが溢れました。");
    state.control_flow.right_click_subroutine_started = true;
    state.control_flow.interrupted_wait_kind = kind;
    jump_to_label(state, state.control_flow.right_click_label);
}

std::span<const CommandDecl> control_flow_commands() {
    static constexpr CommandDecl commands[] = {
        {"break", CommandPhase::Common, on<cmd_break>},
        {"definereset", CommandPhase::Common, on<cmd_definereset>},
        {"defsub", CommandPhase::Define, on<cmd_defsub>},
        {"end", CommandPhase::Common, on<cmd_end>},
        {"for", CommandPhase::Common, on<cmd_for>, compiled<compile_for>},
        {"getparam", CommandPhase::Common, on<cmd_getparam>},
        {"gettag", CommandPhase::Common, on<cmd_gettag>},
        {"gosub", CommandPhase::Common, on<cmd_gosub>, compiled<compile_gosub>},
        {"goto", CommandPhase::Common, on<cmd_goto>, compiled<compile_goto>},
        {"jumpb", CommandPhase::Common, on<cmd_jumpb>},
        {"jumpf", CommandPhase::Common, on<cmd_jumpf>},
        {"next", CommandPhase::Common, on<cmd_next>, compiled<compile_next>},
        {"noreturn", CommandPhase::Common, on<cmd_noreturn>},
        {"reset", CommandPhase::Game, on<cmd_reset>},
        {"return", CommandPhase::Common, on<cmd_return>, compiled<compile_return>},
        {"rgosub", CommandPhase::Define, on<cmd_rgosub>},
        {"skip", CommandPhase::Common, on<cmd_skip>},
        {"tablegoto", CommandPhase::Common, on<cmd_tablegoto>},
    };
    return commands;
}

}  // namespace kaleid
