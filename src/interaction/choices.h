// What a choice holds between the command that reads it and the one that
// acts on the answer: the option texts and labels, the custom choice's
// options, the option colours; and the geometry that tells which option lies
// under the pointer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaleid {

struct InteractionFloor;

constexpr int32_t ChoiceCapacity = 50;
constexpr int32_t CustomChoiceCapacity = 20;

struct ChoiceState {
    std::array<std::string, ChoiceCapacity> text;   // select, selgosub, selnum
    std::array<std::string, ChoiceCapacity> label;  // also the custom choice's
    std::array<std::string, CustomChoiceCapacity> custom_text;
    int32_t custom_count = 0;
    // 0xRRGGBB; set once at start-up, a reset keeps them.
    uint32_t on_color = 0xFFFFFF;
    uint32_t off_color = 0xAAAAAA;
};

enum class OptionList {
    Labelled,        // select, selgosub: string, label {, string, label}
    CustomLabelled,  // csel: the same into the custom choice's texts
    TextsOnly,       // selnum, after its variable
};

// Reads an option list at ScriptPos, which may run over several lines. An
// option with an empty string is dropped (its label read and ignored), so
// the result counts only the shown options; more than the table holds is a
// script error naming `command`.
int32_t read_option_list(InteractionFloor& state, OptionList kind, std::string_view command);

// Where the options of a shown choice lie: each is `left` < x ≤ `right` and
// tops[k] ≤ y < tops[k + 1], in screen pixels.
struct OptionArea {
    int32_t left = 0;
    int32_t right = 0;
    std::vector<int32_t> tops;  // one more than the options
};

int32_t option_count(const OptionArea& area);
// The option under (x, y), or −1.
int32_t option_at(const OptionArea& area, int32_t x, int32_t y);
// The option one step up (−1) or down (+1) from `hovered`, wrapping; from no
// option (−1), down is the first one and up the last.
int32_t step_option(int32_t hovered, int32_t count, int32_t step);
// The point the keyboard moves the pointer to for option k.
void option_point(const OptionArea& area, int32_t k, int32_t& x, int32_t& y);

// A custom choice's option number, checked against the options `csel` stored.
int32_t checked_custom_option(InteractionFloor& state, int32_t n, std::string_view command);

}  // namespace kaleid
