// Labels, the one way to move to them, and the two name logs scripts can test.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kaleid {

struct Core;

struct LabelEntry {
    int32_t position = 0;
    int32_t after_name = 0;  // where reading the label line's name stops
    std::string name;      // lower-case, without '*'
    std::string log_name;  // as the LabelLog keeps it
};

struct LabelTable {
    static constexpr int32_t Capacity = 10000;
    std::vector<LabelEntry> rows;
    std::unordered_map<std::string, int32_t> index;  // name → row, names are unique
    // The '*' of each label line → row: the interpreter passes a known label
    // line without reading its name again.
    std::unordered_map<int32_t, int32_t> by_star;
};

// Names upper-cased (ASCII only) with '/' turned into '\'. Full logs ignore
// further names rather than overrun their store.
struct NameLog {
    static constexpr int32_t Capacity = 10000;
    std::vector<std::string> names;
    std::unordered_set<std::string> lookup;
};

void scan_labels(Core& state);
std::optional<int32_t> find_label(const LabelTable& table, std::string_view name);
void jump_to_label(Core& state, std::string_view name);
// jump_to_label for a row of the label table found before.
void jump_to_label_row(Core& state, int32_t row);
// The interpreter at a '*' line: the label goes into the label log.
void pass_label_line(Core& state);
// Reads a label parameter at ScriptPos; the result has no '*'.
std::string read_label(Core& state);

bool namelog_contains(const NameLog& log, std::string_view name);
void namelog_add(NameLog& log, std::string_view name);

std::string ascii_lower(std::string_view text);

}  // namespace kaleid
