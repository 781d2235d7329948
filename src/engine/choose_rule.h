// Automatic answers for choices and button waits (--choose), so that a
// play-through can take each route without anyone clicking. Each answer is
// remembered, for tools that walk the routes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaleid {

struct Core;

enum class ChooseKind { Off, First, Last, Random, List };

struct ChoiceAnswer {
    int32_t count = 0;   // options offered
    int32_t chosen = 0;  // 0-based
};

struct ChooseRule {
    ChooseKind kind = ChooseKind::Off;
    std::vector<int32_t> list;  // LIST: 0-based answers in order, then the first
    size_t next = 0;
    uint64_t random_state = 0;  // its own generator, so the script's randoms stay as they were
    std::vector<ChoiceAnswer> answers;
};

// "first", "last", "random" or comma-separated 0-based indices; nullopt for
// anything else.
std::optional<ChooseRule> parse_choose_rule(std::string_view text, uint32_t seed);
bool choosing(const Core& state);
// The option taken among `count` (> 0): an index past the options is the last one.
int32_t choose_option(Core& state, int32_t count);

}  // namespace kaleid
