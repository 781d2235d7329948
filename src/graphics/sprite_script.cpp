/*
 * Runs a string of one-letter sprite commands from left to right. One Reader carries the text, the
 * position in it and the rule for bad numbers through the helpers, which change the slots and mark
 * what must be redrawn. Each command takes effect before the next is read, so an error leaves the
 * earlier ones done.
 */
#include "graphics/sprite_script.h"

#include <string>

#include "engine/errors.h"
#include "engine/host.h"
#include "graphics/floor.h"
#include "graphics/sprites.h"

namespace kaleid {
namespace {

// Any 18 digits fit in 64 bits, so std::stoll cannot overflow below.
constexpr size_t MaxDigits = 18;

// Holds a view of the script, whose characters must outlive it.
struct Reader {
    GraphicsFloor& state;
    std::string_view text;
    SpriteNumbers numbers;
    size_t at = 0;

    // '\0' means the end and nothing else, because apply_sprite_script cuts the text at its first
    // zero byte.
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
        // 3000000000 becomes 2147483647. No sign is read, so the result is never negative.
        return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
    }
};

// Null for a number that the commands pass over.
SpriteSlot* slot_for(Reader& r, int32_t number) {
    if (r.numbers == SpriteNumbers::Ignored && (number < 0 || number >= SpriteTable::Count)) return nullptr;
    return &sprite_slot(r.state, number);
}

void hide(Reader& r, int32_t number) {
    SpriteSlot* found = slot_for(r, number);
    if (!found) return;
    SpriteSlot& slot = *found;
    GraphicsFloor& state = r.state;
    if (!sprite_defined(slot) || !slot.visible) return;
    slot.visible = false;
    mark_sprite(state, slot);
}

void show_cell(Reader& r, int32_t number, int32_t cell) {
    SpriteSlot* found = slot_for(r, number);
    if (!found) return;
    SpriteSlot& slot = *found;
    GraphicsFloor& state = r.state;
    if (!sprite_defined(slot)) return;
    // Already showing this cell: nothing to redraw.
    if (slot.visible && slot.surface.cell == cell) return;
    slot.visible = true;
    slot.surface.cell = cell;
    mark_sprite(state, slot);
}

void move(Reader& r, int32_t number, int32_t x, int32_t y) {
    SpriteSlot* found = slot_for(r, number);
    if (!found) return;
    SpriteSlot& slot = *found;
    GraphicsFloor& state = r.state;
    if (!sprite_defined(slot)) return;
    // The old area is marked before the position changes, the new one after.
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
    // Without a closing bracket the rest of the text is the name, and reading stops there.
    std::string_view name = r.text.substr(r.at, end == std::string_view::npos ? std::string_view::npos : end - r.at);
    r.at = end == std::string_view::npos ? r.text.size() : end + 1;
    r.state.host->play_channel_once(r.state, channel, name);
}

}  // namespace

void apply_sprite_script(GraphicsFloor& state, std::string_view script, SpriteNumbers numbers) {
    Reader r{state, script.substr(0, script.find('\0')), numbers};
    for (;;) {
        while (r.peek() == ' ' || r.peek() == '\t') ++r.at;
        if (r.at >= r.text.size()) return;
        // Setting bit 0x20 turns a capital into its small letter: 'P' (0x50) becomes 'p' (0x70).
        const char command = static_cast<char>(r.peek() | 0x20);
        ++r.at;
        switch (command) {
            case 'c': hide(r, r.number()); break;
            case 'p': {
                int32_t n = r.number(), cell = 0;
                if (r.peek() == ',') {
                    ++r.at;
                    cell = r.number();
                }
                show_cell(r, n, cell);
                break;
            }
            case 'm': {
                int32_t n = r.number();
                // The byte after the number and after x is passed over, whatever it is.
                if (r.at < r.text.size()) ++r.at;
                int32_t x = r.number();
                if (r.at < r.text.size()) ++r.at;
                move(r, n, x, r.number());
                break;
            }
            case 's': play(r); break;
            default: r.wrong();
        }
    }
}

}  // namespace kaleid
