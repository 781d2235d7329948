// Typing in instant mode: pages of 400 characters of Japanese prose typed into
// the text window (text speed 0), in characters per second, beside FreeType's
// bare load-and-render of the same characters at the same 3× size in the same
// run. Reports only.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_text.h"
#include "graphics/screen.h"
#include "platform/fonts.h"
#include "platform/platform.h"
#include "platform/text_codec.h"
#include "shell/engine_state.h"
#include "text/text_output.h"
#include "text/text_window.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int32_t kCell = 26;
constexpr int kPages = 50;

// Every character of the paragraph takes two bytes in CP932, so the cut at byte 800 falls between
// characters. A one-byte character added to the text would break this, and would also shift the
// byte pairs that main hands to the bare renderer.
std::string prose_page() {
    const char* paragraph =
        "雨は夜更け過ぎに雪へと変わり、町の灯りはひとつずつ消えていった。彼女は窓辺に立ち、"
        "遠くの鐘の音を数えながら、あの日の約束を思い出していた。「また会えるよね」と言った"
        "少年の声は、今も耳の奥に残っている。机の上には書きかけの手紙があり、インクはとうに"
        "乾いていた。明日になれば列車が来る。荷物はもうまとめてある。それでも、最後の一行だけが"
        "どうしても書けなかった。ふと見上げると、雲の切れ間から月が顔を出していた。白い光が";
    std::string sjis = kaleid::utf8_to_cp932(paragraph);
    std::string page;
    while (page.size() < 800) page += sjis;
    return page.substr(0, 800);  // 400 two-byte characters
}

using kaleid::bench::code_point;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
    using namespace kaleid;
    const std::string page = prose_page();
    const std::string face = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック

    BareGlyphRenderer bare(face, 3 * kCell);
    if (!bare.ok()) {
        std::printf("no Japanese font found; nothing measured\n");
        return 0;
    }
    // Summing the results and printing the sum at the end keeps the render calls from being
    // optimised away.
    int64_t sink = 0;
    // The clock starts after the renderer is built, so its set-up is not counted.
    Clock::time_point start = Clock::now();
    for (int p = 0; p < kPages; ++p)
        for (size_t i = 0; i + 1 < page.size(); i += 2) sink += bare.render(code_point(page.substr(i, 2)));
    double bare_s = seconds_since(start);

    std::unique_ptr<Backend> backend = make_headless_backend(BackendOptions{}, nullptr);
    EngineState state;
    // The state holds only a raw pointer; the backend is declared first and so outlives it.
    state.backend = backend.get();
    create_screen_surfaces(state, 640, 480);
    reset_text_window(state);
    apply_game_default_font(state);
    TextWindow& w = state.text_window;
    // 23 columns by 19 lines give 437 cells, enough for the page's 400 characters, which fill 18
    // lines when none breaks early.
    w.columns = 23;
    w.lines = 19;
    w.text_top = 0;
    w.pitch_y = 26;
    w.text_speed = 0;
    w.window_color = 0xFFFFFF;
    start = Clock::now();
    // Clearing the page is timed along with the typing.
    for (int p = 0; p < kPages; ++p) {
        output_text(state, page);
        new_page(state);
        reset_text_page(state);
    }
    double typed_s = seconds_since(start);
    // 50 pages of 400 make 20000 characters for both loops, so the plain ratio of times is also
    // the ratio per character.
    double chars = double(kPages) * 400;
    std::printf("typing (instant): %.0f characters/s\n", chars / typed_s);
    std::printf("bare render:      %.0f characters/s\n", chars / bare_s);
    std::printf("ratio typed/bare per character: %.2f (bytes %lld)\n", typed_s / bare_s, static_cast<long long>(sink));
    return 0;
}
