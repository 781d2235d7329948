/*
 * Tests the enabled keys in a fixed order and returns the code of the first one held, so with
 * several down the earlier test wins. Before a code is returned, the key's release is awaited and
 * queued characters are dropped. That wait pumps messages, so the input state may have changed by
 * the time the caller gets the code. The caller keeps one KeyReportWait for a whole wait and polls
 * with it repeatedly.
 */
#include "interaction/key_reports.h"

#include <array>

#include "engine/host.h"
#include "interaction/floor.h"
#include "interaction/input.h"
#include "interaction/waits.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace kaleid {
namespace {

// Waits until the key is up (pumping messages, so the wait cannot hang),
// at most `limit_ms` unless that is negative.
void wait_for_release(InteractionFloor& state, int32_t vk, int32_t limit_ms) {
    int64_t start = state.backend->now_ms();
    while (key_down(state, vk)) {
        // A key still held at the limit ends the wait and is reported anyway, so under repeated
        // polling it reports again about every 125 ms. A negative limit never gets here.
        if (limit_ms >= 0 && state.backend->now_ms() - start >= limit_ms) break;
        pump_one(state);
    }
}

int32_t report(InteractionFloor& state, int32_t vk, int32_t code, int32_t limit_ms = 125) {
    wait_for_release(state, vk, limit_ms);
    // A Char left in the queue for Space or Enter would later be recorded as a left click, making
    // one keystroke act twice.
    remove_all_messages(state.backend->queue(), MessageKind::Char);
    return code;
}

}  // namespace

int32_t poll_key_reports(InteractionFloor& state, KeyReportWait& wait, bool button_under_mouse) {
    const KeyReports& r = state.input.reports;
    // Runs before any return, so every poll can notice the release. An Enter still held from
    // before the wait is ignored until then.
    if (!key_down(state, vk::Return)) wait.enter_released = true;
    if ((r.report_page || r.report_pageup) && key_down(state, vk::Prior)) return report(state, vk::Prior, -12);
    if (r.report_page && key_down(state, vk::Next)) return report(state, vk::Next, -13);
    if (r.report_insert && key_down(state, vk::Insert)) return report(state, vk::Insert, -50);
    if (r.report_zxc) {
        // The order fixes the codes: Z gives −51, X −52 and C −53.
        constexpr std::array<int32_t, 3> keys{vk::LetterA + 25, vk::LetterA + 23, vk::LetterA + 2};  // Z X C
        for (int32_t i = 0; i < 3; ++i)
            if (key_down(state, keys[i])) return report(state, keys[i], -51 - i);
    }
    if (r.report_enter && wait.enter_released && key_down(state, vk::Return)) return report(state, vk::Return, -19);
    if (r.report_tab && key_down(state, vk::Tab)) return report(state, vk::Tab, -20);
    if (r.report_function)
        for (int32_t i = 0; i < 12; ++i)
            if (key_down(state, vk::F1 + i)) return report(state, vk::F1 + i, -21 - i);
    if (r.report_cursor) {
        // Clockwise from Up: Up −40, Right −41, Down −42, Left −43.
        constexpr std::array<int32_t, 4> keys{vk::Up, vk::Right, vk::Down, vk::Left};
        for (int32_t i = 0; i < 4; ++i)
            if (key_down(state, keys[i])) return report(state, keys[i], -40 - i);
    }
    if (r.report_esc_space && !r.space_is_click && key_down(state, vk::Space))
        return report(state, vk::Space, -11, -1);
    if (r.report_esc_space && key_down(state, vk::Escape)) {
        if (r.esc_moves_cursor && button_under_mouse) {
            // Without a time limit, so one press of Escape moves the pointer once however long it
            // is held.
            wait_for_release(state, vk::Escape, -1);
            state.backend->warp_mouse(r.esc_cursor_x, r.esc_cursor_y);
            return 0;
        }
        return report(state, vk::Escape, -10, -1);
    }
    return 0;
}

}  // namespace kaleid
