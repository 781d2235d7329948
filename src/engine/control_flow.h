// Jumps, subroutine calls and returns, loops, relative jumps, and the
// commands that end, reset or restart the engine.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kaleid {

struct Core;
struct CommandDecl;

// Which wait a right click interrupted to run the right-click subroutine;
// return repeats it.
enum class InterruptedWait : int32_t { ClickWait = 0, PageWait = 1, Choice = 2 };

constexpr int32_t RightClickSubroutineMode = 2;

struct ControlFlowState {
    std::string right_click_label;  // rgosub
    int32_t right_click_mode = 0;   // 2 once rgosub has named a subroutine
    bool right_click_subroutine_started = false;
    InterruptedWait interrupted_wait_kind = InterruptedWait::ClickWait;
};

// The system menu's way into the right-click subroutine: marks the wait it
// interrupts, pushes ScriptPos and jumps to the rgosub label.
void start_right_click_subroutine(Core& state, InterruptedWait kind);

std::span<const CommandDecl> control_flow_commands();

}  // namespace kaleid
