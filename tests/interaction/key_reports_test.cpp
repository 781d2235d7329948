// The keys a button wait reports once the script switched them on.
#include <gtest/gtest.h>

#include <map>

#include "interaction/input.h"
#include "interaction/key_reports.h"
#include "platform/keys.h"
#include "support/forwarding_backend.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// Keys held until a given engine time.
class HeldKeys : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    // Maps a key to the engine time in milliseconds at which it comes up. The end is exclusive,
    // and a key without an entry is up.
    std::map<int32_t, int64_t> held_until;
    // The key lets go by itself as the engine clock moves on, which is what lets a poll that waits
    // for the release come to an end.
    bool key_down(int32_t vk) override {
        auto it = held_until.find(vk);
        return it != held_until.end() && now_ms() < it->second;
    }
};

// The engine must be declared before keys, which wraps its backend. The destructor puts the inner
// backend back because keys is destroyed first, and the engine would otherwise be torn down with a
// pointer to a dead object.
struct KeyedEngine {
    TestEngine engine;
    HeldKeys keys{*engine.state().backend};
    KeyedEngine() { engine.state().backend = &keys; }
    ~KeyedEngine() { engine.state().backend = &keys.inner(); }
};

TEST(KeyReports, EachSwitchReportsItsKeys) {
    struct Case {
        void (*enable)(KeyReports&);
        int32_t vk;
        int32_t code;
    };
    // In both function key rows the code is -21 less the distance from F1: F1 + 4 gives -25 and F1
    // + 11 gives -32.
    const Case cases[] = {
        {[](KeyReports& r) { r.report_function = true; }, vk::F1 + 4, -25},
        {[](KeyReports& r) { r.report_function = true; }, vk::F1 + 11, -32},
        {[](KeyReports& r) { r.report_zxc = true; }, vk::LetterA + 25, -51},
        {[](KeyReports& r) { r.report_zxc = true; }, vk::LetterA + 2, -53},
        {[](KeyReports& r) { r.report_tab = true; }, vk::Tab, -20},
        {[](KeyReports& r) { r.report_page = true; }, vk::Prior, -12},
        {[](KeyReports& r) { r.report_page = true; }, vk::Next, -13},
        {[](KeyReports& r) { r.report_pageup = true; }, vk::Prior, -12},
        {[](KeyReports& r) { r.report_insert = true; }, vk::Insert, -50},
        {[](KeyReports& r) { r.report_enter = true; }, vk::Return, -19},
        {[](KeyReports& r) { r.report_cursor = true; }, vk::Left, -43},
        {[](KeyReports& r) { r.report_esc_space = true; }, vk::Space, -11},
        {[](KeyReports& r) { r.report_esc_space = true; }, vk::Escape, -10},
    };
    for (const Case& c : cases) {
        // A new engine for each row keeps the switches and held keys of one from reaching the
        // next.
        KeyedEngine s;
        EngineState& state = s.engine.state();
        KeyReportWait wait;
        EXPECT_EQ(poll_key_reports(state, wait, false), 0);  // nothing held yet; Enter seen up
        c.enable(state.input.reports);
        EXPECT_EQ(poll_key_reports(state, wait, false), 0);
        // A hold of 1000 ms is far longer than 125, so the time spent in the poll tells a capped
        // wait from one that lasts until the release.
        s.keys.held_until[c.vk] = state.backend->now_ms() + 1000;
        int64_t before = state.backend->now_ms();
        EXPECT_EQ(poll_key_reports(state, wait, false), c.code) << c.vk;
        int64_t waited = state.backend->now_ms() - before;
        // Space and Escape wait for the release; the others 125 ms at most.
        bool unlimited = c.vk == vk::Space || c.vk == vk::Escape;
        // The upper bound of 140 leaves some room for the clock passing 125 in steps.
        EXPECT_TRUE(unlimited ? waited >= 1000 : (waited >= 125 && waited < 140)) << c.vk << ": " << waited;
    }
}

TEST(KeyReports, EnterNeedsAReleaseFirstAndUnswitchedKeysStaySilent) {
    KeyedEngine s;
    EngineState& state = s.engine.state();
    state.input.reports.report_enter = true;
    // This is an absolute time, so the key counts as held only while the engine clock is below
    // 500. No earlier poll has seen Enter up, hence the 0.
    s.keys.held_until[vk::Return] = 500;
    KeyReportWait wait;
    EXPECT_EQ(poll_key_reports(state, wait, false), 0);  // held since before the wait
    s.keys.held_until[vk::F1] = 10000;                   // report_function is off
    EXPECT_EQ(poll_key_reports(state, wait, false), 0);
}

// The last argument of the poll says whether the pointer is over a button. If it is, Escape sends
// the pointer to (0, 0) and reports 0; if not, the same key reports -10.
TEST(KeyReports, EscapeOverAButtonMovesThePointer) {
    KeyedEngine s;
    EngineState& state = s.engine.state();
    KeyReports& r = state.input.reports;
    r.report_esc_space = true;
    r.esc_moves_cursor = true;
    state.backend->warp_mouse(50, 60);
    s.keys.held_until[vk::Escape] = state.backend->now_ms() + 50;
    KeyReportWait wait;
    EXPECT_EQ(poll_key_reports(state, wait, true), 0);
    // Starting from -1 shows that the zeros were really written by mouse_position.
    int32_t x = -1, y = -1;
    state.backend->mouse_position(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // The first hold was only 50 ms long, so it is set anew from the current time before the
    // second poll.
    s.keys.held_until[vk::Escape] = state.backend->now_ms() + 50;
    EXPECT_EQ(poll_key_reports(state, wait, false), -10);
}

}  // namespace
}  // namespace kaleid::test
