// Text output: where assembled text lines go.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaleid {

struct EngineState;

struct TextOutputState {
    bool pretext_on = false;
    std::string pretext_label;
    bool fullwidth_brackets = false;
    bool text_subroutine_on = false;
    int32_t text_subroutine_kind = 0;  // 1: the last text subroutine came from a page wait
    bool linepage_on = false;
    bool linepage2_on = false;
    int32_t page_margin_lines = 0;
    // Every segment handed to the output, in order: what the player was shown,
    // kept for the state dump and for tests.
    std::vector<std::string> transcript;
};

void output_text(EngineState& state, std::string_view segment);

}  // namespace kaleid
