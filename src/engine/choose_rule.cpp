/*
 * Turns the option text into a rule and then answers waits from it. parse_choose_rule fills in the
 * kind, list and seed; choose_option later advances the list position or the random state kept in
 * the core's rule and records each answer there. The same seed and the same sequence of counts
 * therefore give the same answers.
 */
#include "engine/choose_rule.h"

#include <algorithm>
#include <charconv>

#include "engine/core.h"

namespace kaleid {
namespace {

bool parse_list(std::string_view text, std::vector<int32_t>& out) {
    while (true) {
        size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        int32_t value = -1;
        auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
        // The whole item must be a number: "0,2" gives 0 and 2, while "1,,2", "3," and " 1" fail.
        if (item.empty() || error != std::errc() || end != item.data() + item.size() || value < 0) return false;
        out.push_back(value);
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

// splitmix64: small, and the same everywhere for a seed.
uint64_t next_value(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

std::optional<ChooseRule> parse_choose_rule(std::string_view text, uint32_t seed) {
    ChooseRule rule;
    rule.random_state = seed;
    if (text == "first")
        rule.kind = ChooseKind::First;
    else if (text == "last")
        rule.kind = ChooseKind::Last;
    else if (text == "random")
        rule.kind = ChooseKind::Random;
    else if (parse_list(text, rule.list))
        rule.kind = ChooseKind::List;
    else
        return std::nullopt;
    return rule;
}

bool choosing(const Core& state) { return state.choose.kind != ChooseKind::Off; }

int32_t choose_option(Core& state, int32_t count) {
    ChooseRule& rule = state.choose;
    // With nothing offered, no list entry or random value is used up and no answer is recorded.
    if (count <= 0) return 0;
    int32_t chosen = 0;
    switch (rule.kind) {
        case ChooseKind::Last:
            chosen = count - 1;
            break;
        case ChooseKind::Random:
            chosen = static_cast<int32_t>(next_value(rule.random_state) % static_cast<uint64_t>(count));
            break;
        case ChooseKind::List:
            // With list 5,1 and three options each time, the answers are 2, 1, then 0 once the
            // list is used up.
            if (rule.next < rule.list.size()) chosen = std::min(rule.list[rule.next++], count - 1);
            break;
        default:
            break;
    }
    rule.answers.push_back({count, chosen});
    return chosen;
}

}  // namespace kaleid
