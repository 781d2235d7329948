/*
 * Pushes words onto the fixed-size return stack and tells a loop frame from a return entry by the
 * sign of the top word.
 */
#include "engine/callstack.h"

#include "engine/core.h"
#include "engine/errors.h"

namespace kaleid {

void push_call(Core& state, int32_t word, std::string_view overflow_message_utf8,
               int32_t limit) {
    CallStack& stack = state.call_stack;
    // The Capacity test guards the array even when a caller passes a larger limit.
    if (stack.depth > limit || stack.depth >= CallStack::Capacity)
        report_error(state, "スタックエラー", msg(overflow_message_utf8));
    stack.words[stack.depth++] = word;
}

bool loop_frame_on_top(const CallStack& stack) {
    return stack.depth >= LoopFrameWords && stack.words[stack.depth - 1] < 0;
}

}  // namespace kaleid
