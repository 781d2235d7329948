// Numeric and string variables, arrays, aliases and the numeric value limits.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/name_index.h"

namespace kaleid {

struct Core;
struct CommandDecl;

constexpr int32_t VariableCount = 4096;
constexpr int32_t MaxArrays = 4096;
constexpr int32_t MaxArrayDimensions = 20;
// All arrays together; far beyond what a game declares, small enough that a
// mistyped size ends in an error instead of exhausting memory.
constexpr int64_t MaxArrayElements = int64_t{16} * 1024 * 1024;
constexpr int32_t MaxAliases = 10000;
// An upper limit of this value means the variable has no limits.
constexpr int32_t NoLimit = -1;

struct ArrayRecord {
    std::vector<int32_t> storage;  // row-major: the last index varies fastest
    int32_t element_count = 0;
    int32_t array_number = 0;
    std::vector<int32_t> largest_index;  // one per dimension
};

// The indices of one array reference; never more than an array can have.
struct ArrayIndices {
    std::array<int32_t, MaxArrayDimensions> values{};
    int32_t count = 0;

    size_t size() const { return static_cast<size_t>(count); }
    int32_t operator[](size_t i) const { return values[i]; }
};

template <typename Value>
struct AliasRow {
    std::string name;
    Value value;
};

struct VariableState {
    VariableState();

    std::array<int32_t, VariableCount> numeric{};
    std::array<std::string, VariableCount> strings;
    // Set through set_variable_limits only, which keeps `limited` in step.
    std::array<int32_t, VariableCount> lower_limit{};
    std::array<int32_t, VariableCount> upper_limit{};
    std::vector<int32_t> limited;                     // numbers whose upper limit is not NoLimit
    std::vector<ArrayRecord> arrays;                  // ArrayTable, in declaration order
    std::unordered_map<int32_t, int32_t> array_rows;  // array number → row
    std::vector<AliasRow<int32_t>> numeric_aliases;
    std::vector<AliasRow<std::string>> string_aliases;
    NameIndex numeric_alias_index;  // name → row
    NameIndex string_alias_index;
};

// Modes of read_array_reference: what the indices must match.
enum class ArrayMode {
    Declaration = 0,  // largest indices of a new array; nothing is checked
    Element = 1,      // one index per dimension
    Row = 2,          // one index fewer than the dimensions (movl)
};

struct ArrayElement {
    int32_t array = 0;  // the n of ?n
    int32_t row = -1;   // its row in the ArrayTable; -1 in the declaration mode
    ArrayIndices indices;
};

// Variable numbers are checked: outside 0 … 4095 is a script error.
void check_variable_number(Core& state, int32_t number);
int32_t numeric_variable(Core& state, int32_t number);
void set_numeric_variable(Core& state, int32_t number, int32_t value);
const std::string& string_variable(Core& state, int32_t number);
void set_string_variable(Core& state, int32_t number, std::string value);

// Called with ScriptPos just after the '?'.
ArrayElement read_array_reference(Core& state, ArrayMode mode);
// The element form, as used by every reader and store of an element.
ArrayElement read_array_element(Core& state);
int32_t array_get(Core& state, const ArrayElement& element);
void array_set(Core& state, const ArrayElement& element, int32_t value);
// Appends an array with the given largest indices, zero-filled.
void declare_array(Core& state, const ArrayElement& declaration);

// Clamps every limited numeric variable into its limits.
void apply_variable_limits(Core& state);
void set_variable_limits(Core& state, int32_t number, int32_t lower, int32_t upper);

std::optional<int32_t> numeric_alias(const Core& state, std::string_view name);
const std::string* string_alias(const Core& state, std::string_view name);
void define_numeric_alias(Core& state, std::string name, int32_t value);
void define_string_alias(Core& state, std::string name, std::string value);

// Stores a numeric result the way the value commands do: store, then clamp.
void store_clamped(Core& state, int32_t number, int32_t value);

// Start-up: variables below the global range cleared, limits off, arrays and
// aliases gone.
void reset_variables_for_startup(Core& state);
// reset_game: every non-global variable cleared.
void clear_non_global_variables(Core& state);

std::span<const CommandDecl> variable_commands();

}  // namespace kaleid
