// Numeric and string variables, arrays and aliases.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kaleid {

struct EngineState;

constexpr int32_t VariableCount = 4096;

struct ArrayRecord {
    std::vector<int32_t> storage;
    int32_t element_count = 0;
    int32_t array_number = 0;
    std::vector<int32_t> largest_index;  // one per dimension
};

struct VariableState {
    std::array<int32_t, VariableCount> numeric{};
    std::array<std::string, VariableCount> strings;
    std::array<int32_t, VariableCount> lower_limit{};
    std::array<int32_t, VariableCount> upper_limit{};
    std::vector<ArrayRecord> arrays;
    // Aliases keep definition order; the first definition of a name wins.
    std::vector<std::pair<std::string, int32_t>> numeric_aliases;
    std::vector<std::pair<std::string, std::string>> string_aliases;
    std::unordered_map<std::string, int32_t> numeric_alias_index;
    std::unordered_map<std::string, int32_t> string_alias_index;
};

struct ArrayElement {
    int32_t array = 0;
    std::vector<int32_t> indices;
};

// Variable numbers are checked: outside 0 … 4095 is a script error.
int32_t numeric_variable(EngineState& state, int32_t number);
void set_numeric_variable(EngineState& state, int32_t number, int32_t value);
const std::string& string_variable(EngineState& state, int32_t number);
void set_string_variable(EngineState& state, int32_t number, std::string value);
void check_variable_number(EngineState& state, int32_t number);

// Called with ScriptPos after the '?': reads an element reference (mode 1).
ArrayElement read_array_element(EngineState& state);
int32_t array_get(EngineState& state, const ArrayElement& element);
void array_set(EngineState& state, const ArrayElement& element, int32_t value);

std::optional<int32_t> numeric_alias(const EngineState& state, std::string_view name);
const std::string* string_alias(const EngineState& state, std::string_view name);

// Clamps every numeric variable that has limits (intlimit).
void apply_variable_limits(EngineState& state);
// Stores a numeric result the way the value commands do: store, then clamp.
void store_clamped(EngineState& state, int32_t number, int32_t value);

// Start-up: variables below the global range cleared, limits off, arrays and
// aliases gone.
void reset_variables_for_startup(EngineState& state);
// reset_game: every non-global variable cleared.
void clear_non_global_variables(EngineState& state);

}  // namespace kaleid
