/*
 * Reads option lists from the script into the choice tables, and converts between option numbers
 * and places on the screen. An OptionArea holds one more edge in `tops` than it has options, and
 * the functions on it rely on that. Option numbers count from 0, with −1 for none.
 */
#include "interaction/choices.h"

#include "engine/errors.h"
#include "engine/labels.h"
#include "engine/readers.h"
#include "interaction/floor.h"

namespace kaleid {

namespace {

void skip_blanks_and_line_ends(InteractionFloor& state) {
    const char* b = state.script.buffer.data();
    // A reference, so skipping moves the script position itself.
    int32_t& pos = state.script_pos;
    while (b[pos] == ' ' || b[pos] == '\t' || b[pos] == '\n' || b[pos] == '\r') ++pos;
}

bool labelled(OptionList kind) { return kind != OptionList::TextsOnly; }

// Custom options have a text table of their own, while read_option_list puts labels of both kinds
// in the same one.
std::string& text_slot(ChoiceState& choices, OptionList kind, int32_t i) {
    if (kind == OptionList::CustomLabelled) return choices.custom_text[static_cast<size_t>(i)];
    return choices.text[static_cast<size_t>(i)];
}

}  // namespace

int32_t read_option_list(InteractionFloor& state, OptionList kind, std::string_view command) {
    ChoiceState& choices = state.choices;
    int32_t capacity = kind == OptionList::CustomLabelled ? CustomChoiceCapacity : ChoiceCapacity;
    int32_t count = 0;
    // The comma goes before every option but the first read, shown or not.
    bool first = true;
    do {
        if (!first) expect_comma(state);
        first = false;
        skip_blanks_and_line_ends(state);
        std::string text = read_string(state);
        if (text.empty()) {
            if (labelled(kind)) {
                // The label of an empty option is read and dropped to keep the script in step.
                // "A",*a,"",*b,"C",*c returns 2, with C at index 1.
                expect_comma(state);
                read_label(state);
            }
        } else {
            // The tables are fixed; a longer list would write past them.
            if (count == capacity)
                report_error(state, "エラー", msg("%sの選択肢が多すぎます。%d個までです。", {command, int64_t{capacity}}));
            text_slot(choices, kind, count) = std::move(text);
            if (labelled(kind)) {
                expect_comma(state);
                choices.label[static_cast<size_t>(count)] = read_label(state);
            }
            ++count;
        }
        // Lets the comma stand on a later line. After the last option, the line ends behind the
        // list are consumed too.
        skip_blanks_and_line_ends(state);
    } while (current_byte(state) == ',');
    return count;
}

// Tops of 100, 130 and 160 make two options.
int32_t option_count(const OptionArea& area) {
    return area.tops.empty() ? 0 : static_cast<int32_t>(area.tops.size()) - 1;
}

int32_t option_at(const OptionArea& area, int32_t x, int32_t y) {
    if (x <= area.left || x > area.right) return -1;
    // A shared edge belongs to the lower option: with those tops, y = 130 is option 1 and y = 160
    // is none.
    for (int32_t k = 0; k < option_count(area); ++k)
        if (area.tops[static_cast<size_t>(k)] <= y && y < area.tops[static_cast<size_t>(k) + 1]) return k;
    return -1;
}

int32_t step_option(int32_t hovered, int32_t count, int32_t step) {
    if (count <= 0) return -1;
    // From −1, down gives 0 and up gives −2, which wraps to the last option.
    int32_t k = hovered + step;
    if (k < 0) return count - 1;
    if (k >= count) return 0;
    return k;
}

void option_point(const OptionArea& area, int32_t k, int32_t& x, int32_t& y) {
    // One to the right, because option_at leaves out the left edge itself. `k` must be a valid
    // option; it is not checked here.
    x = area.left + 1;
    y = area.tops[static_cast<size_t>(k)];
}

int32_t checked_custom_option(InteractionFloor& state, int32_t n, std::string_view command) {
    int32_t count = state.choices.custom_count;
    if (n < 0 || n >= count)
        report_error(state, "エラー",
                     msg("%sの選択肢番号%dは範囲外です。選択肢は%d個です。", {command, int64_t{n}, int64_t{count}}));
    return n;
}

}  // namespace kaleid
