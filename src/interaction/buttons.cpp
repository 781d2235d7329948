#include "interaction/buttons.h"

#include "engine/errors.h"
#include "interaction/floor.h"

namespace kaleid {

bool is_custom_choice_button(const Button& button) { return button.src_y > -1 && button.src_x < 0; }
int32_t custom_choice_option(const Button& button) { return -1 - button.src_x; }

void append_button(InteractionFloor& state, Button button) {
    std::vector<Button>& table = state.buttons.table;
    if (static_cast<int32_t>(table.size()) >= ButtonCapacity)
        report_error(state, "エラー", msg("ボタン定義がオーバーフローしました。btndef命令は適切に使われていますか？"));
    button.right = button.left + button.width - 1;
    button.bottom = button.top + button.height - 1;
    table.push_back(std::move(button));
}

int32_t button_at(const ButtonState& buttons, int32_t x, int32_t y) {
    for (int32_t i = static_cast<int32_t>(buttons.table.size()) - 1; i >= 0; --i) {
        const Button& b = buttons.table[static_cast<size_t>(i)];
        if (b.id > buttons.mask_threshold && b.left <= x && x <= b.right && b.top <= y && y <= b.bottom) return i;
    }
    return -1;
}

int32_t step_button(const ButtonState& buttons, int32_t hovered, int32_t step) {
    std::vector<int32_t> reachable;
    for (size_t i = 0; i < buttons.table.size(); ++i)
        if (buttons.table[i].left > 0 && buttons.table[i].top > 0) reachable.push_back(static_cast<int32_t>(i));
    if (reachable.empty()) return -1;
    int32_t n = static_cast<int32_t>(reachable.size());
    int32_t at = -1;
    for (int32_t k = 0; k < n; ++k)
        if (reachable[static_cast<size_t>(k)] == hovered) at = k;
    int32_t next = at < 0 ? (step > 0 ? 0 : n - 1) : (at + step + n) % n;
    return reachable[static_cast<size_t>(next)];
}

}  // namespace kaleid
