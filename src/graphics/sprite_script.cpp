#include "graphics/sprite_script.h"

#include <string>

#include "engine/errors.h"
#include "engine/host.h"
#include "graphics/floor.h"
#include "graphics/sprites.h"

namespace kaleid {
namespace {

constexpr size_t MaxDigits = 18;

struct Reader {
    GraphicsFloor& state;
    std::string_view text;
    size_t at = 0;

    char peek() const { return at < text.size() ? text[at] : '\0'; }
    [[noreturn]] void wrong() const { report_error(state, "エラー", msg("拡張ボタン指定が間違っています。")); }
    void expect(char c) {
        if (peek() != c) wrong();
        ++at;
    }
    // A run of decimal digits (possibly none, which reads as 0).
    int32_t number() {
        size_t start = at;
        while (peek() >= '0' && peek() <= '9') ++at;
        std::string digits(text.substr(start, at - start));
        if (digits.size() > MaxDigits) report_error(state, "構文エラー", msg("数字が長すぎます。:%s", {digits}));
        int64_t value = digits.empty() ? 0 : std::stoll(digits);
        return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
    }
};

void hide(GraphicsFloor& state, int32_t number) {
    SpriteSlot& slot = sprite_slot(state, number);
    if (!sprite_defined(slot) || !slot.visible) return;
    slot.visible = false;
    mark_sprite(state, slot);
}

void show_cell(GraphicsFloor& state, int32_t number, int32_t cell) {
    SpriteSlot& slot = sprite_slot(state, number);
    if (!sprite_defined(slot)) return;
    if (slot.visible && slot.surface.cell == cell) return;
    slot.visible = true;
    slot.surface.cell = cell;
    mark_sprite(state, slot);
}

void move(GraphicsFloor& state, int32_t number, int32_t x, int32_t y) {
    SpriteSlot& slot = sprite_slot(state, number);
    if (!sprite_defined(slot)) return;
    mark_sprite(state, slot);
    slot.visible = true;
    slot.x = x;
    slot.y = y;
    mark_sprite(state, slot);
}

void play(Reader& r) {
    int32_t channel = r.number();
    r.expect(',');
    r.expect('(');
    size_t end = r.text.find(')', r.at);
    std::string_view name = r.text.substr(r.at, end == std::string_view::npos ? std::string_view::npos : end - r.at);
    r.at = end == std::string_view::npos ? r.text.size() : end + 1;
    r.state.host->play_channel_once(r.state, channel, name);
}

}  // namespace

void apply_sprite_script(GraphicsFloor& state, std::string_view script) {
    Reader r{state, script.substr(0, script.find('\0'))};
    for (;;) {
        while (r.peek() == ' ' || r.peek() == '\t') ++r.at;
        if (r.at >= r.text.size()) return;
        const char command = static_cast<char>(r.peek() | 0x20);
        ++r.at;
        switch (command) {
            case 'c': hide(state, r.number()); break;
            case 'p': {
                int32_t n = r.number(), cell = 0;
                if (r.peek() == ',') {
                    ++r.at;
                    cell = r.number();
                }
                show_cell(state, n, cell);
                break;
            }
            case 'm': {
                int32_t n = r.number();
                // The byte after the number and after x is passed over, whatever it is.
                if (r.at < r.text.size()) ++r.at;
                int32_t x = r.number();
                if (r.at < r.text.size()) ++r.at;
                move(state, n, x, r.number());
                break;
            }
            case 's': play(r); break;
            default: r.wrong();
        }
    }
}

}  // namespace kaleid
