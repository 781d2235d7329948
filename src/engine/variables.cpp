/*
 * Holds the script's variables, arrays and aliases in state.variables and checks every access to
 * them by number. Numeric stores and limits are separate steps: set_numeric_variable writes the
 * raw value, and apply_variable_limits afterwards clamps all limited variables, which
 * store_clamped combines. An array reference is first parsed by read_array_reference, which finds
 * the array's row, and later resolved to a storage offset by array_get or array_set. Arrays and
 * aliases live in vectors and are found through an index of row numbers, so vector and index must
 * change together. Defining or removing aliases also drops the remembered parses.
 */
#include "engine/variables.h"

#include <algorithm>

#include "engine/core.h"
#include "engine/errors.h"
#include "engine/expressions.h"
#include "engine/readers.h"

namespace kaleid {

VariableState::VariableState() {
    // The members start as zeros, which would read as real limits of 0; NoLimit marks them as
    // unset.
    lower_limit.fill(NoLimit);
    upper_limit.fill(NoLimit);
}

namespace {

// Kept out of line and marked cold, so that the check made on every variable access stays a short
// comparison.
[[noreturn, gnu::noinline, gnu::cold]] void variable_out_of_range(Core& state, int32_t number) {
    report_error(state, "エラー", msg("変数番号%dは範囲外です（0～4095）。", {int64_t{number}}));
}

// With limits 0 and 100, 250 becomes 100 and -3 becomes 0. The lower limit is applied last, so it
// wins if the two are reversed. The numbers in `limited` were range-checked by set_variable_limits
// and index the arrays directly.
[[gnu::noinline]] void clamp_limited_variables(Core& state) {
    VariableState& v = state.variables;
    for (int32_t n : v.limited) {
        int32_t& value = v.numeric[n];
        if (value > v.upper_limit[n]) value = v.upper_limit[n];
        if (value < v.lower_limit[n]) value = v.lower_limit[n];
    }
}

}  // namespace

void check_variable_number(Core& state, int32_t number) {
    if (number < 0 || number >= VariableCount) variable_out_of_range(state, number);
}

int32_t numeric_variable(Core& state, int32_t number) {
    check_variable_number(state, number);
    return state.variables.numeric[number];
}

// Stores without clamping; a caller that wants the limits to hold calls apply_variable_limits
// afterwards, or uses store_clamped.
void set_numeric_variable(Core& state, int32_t number, int32_t value) {
    check_variable_number(state, number);
    state.variables.numeric[number] = value;
}

// The reference points into the variable itself, so a later store to the same number changes what
// it shows.
const std::string& string_variable(Core& state, int32_t number) {
    check_variable_number(state, number);
    return state.variables.strings[number];
}

void set_string_variable(Core& state, int32_t number, std::string value) {
    check_variable_number(state, number);
    state.variables.strings[number] = std::move(value);
}

namespace {

[[noreturn]] void bad_subscript(Core& state) {
    report_error(state, "エラー", msg("配列の添字指定が間違っています。"));
}

// Returns -1 for an array that was never declared. The lookup uses find, so asking about an
// unknown number adds no entry.
int32_t array_row(const Core& state, int32_t array_number) {
    auto it = state.variables.array_rows.find(array_number);
    return it == state.variables.array_rows.end() ? -1 : it->second;
}

// Offset of a fully indexed element. Indices above the declared range were
// refused when the reference was read; negative ones are refused here, when
// the element is actually read or written.
size_t element_offset(Core& state, const ArrayElement& element) {
    // The row is tested first because an element from a declaration still carries -1.
    if (element.row < 0 || element.row >= static_cast<int32_t>(state.variables.arrays.size()))
        bad_subscript(state);
    const ArrayRecord& record = state.variables.arrays[element.row];
    if (element.indices.size() != record.largest_index.size()) bad_subscript(state);
    int64_t offset = 0;
    for (size_t d = 0; d < element.indices.size(); ++d) {
        int32_t index = element.indices[d];
        if (index < 0 || index > record.largest_index[d]) bad_subscript(state);
        // For an array declared [2][3] the element [1][2] goes 0 * 3 + 1 = 1, then 1 * 4 + 2 = 6,
        // the seventh of its 12 elements. An array without dimensions has the single offset 0.
        offset = offset * (int64_t{record.largest_index[d]} + 1) + index;
    }
    return static_cast<size_t>(offset);
}

}  // namespace

ArrayElement read_array_reference(Core& state, ArrayMode mode) {
    ArrayElement element;
    element.array = read_number(state);
    skip_blanks(state);
    const char* b = state.script.buffer.data();
    // A reference, not a copy: evaluate_expression moves script_pos, and the tests of b[pos] have
    // to see the new position.
    int32_t& pos = state.script_pos;
    // Blanks are skipped before the first '[' and before each ']', but not between one ']' and the
    // next '[', so a blank there ends the list of indices.
    while (b[pos] == '[') {
        ++pos;
        // Tested before the index is stored, since values has room for exactly MaxArrayDimensions
        // entries.
        if (element.indices.count == MaxArrayDimensions) {
            if (mode == ArrayMode::Declaration)
                report_error(
                    state, "エラー",
                    msg("配列の次元が多すぎます（最大%d）。", {int64_t{MaxArrayDimensions}}));
            bad_subscript(state);
        }
        int32_t index = evaluate_expression(state);
        skip_blanks(state);
        if (b[pos] != ']') report_error(state, "エラー", msg("配列変数指定が間違っています。"));
        ++pos;
        element.indices.values[element.indices.count++] = index;
    }
    skip_blanks(state);
    // A declaration names an array that need not exist yet, so it leaves before the lookup, with
    // row still -1.
    if (mode == ArrayMode::Declaration) return element;

    element.row = array_row(state, element.array);
    if (element.row < 0) bad_subscript(state);
    const ArrayRecord& record = state.variables.arrays[element.row];
    // Has to come before the subtraction below, where 0 - 1 in size_t would wrap to a huge count.
    if (mode == ArrayMode::Row && record.largest_index.empty()) bad_subscript(state);
    size_t expected = record.largest_index.size() - (mode == ArrayMode::Row ? 1 : 0);
    if (element.indices.size() != expected) bad_subscript(state);
    for (size_t d = 0; d < element.indices.size(); ++d)
        if (element.indices[d] > record.largest_index[d])
            report_error(
                state, "エラー",
                msg("配列の添字が宣言された範囲を超えています（第%d次元 最大値%d 指定値%d）",
                    {int64_t(d + 1), int64_t{record.largest_index[d]},
                     int64_t{element.indices[d]}}));
    return element;
}

ArrayElement read_array_element(Core& state) {
    return read_array_reference(state, ArrayMode::Element);
}

int32_t array_get(Core& state, const ArrayElement& element) {
    // element_offset also validates the row, so it has to run before arrays is indexed with it.
    size_t offset = element_offset(state, element);
    return state.variables.arrays[element.row].storage[offset];
}

void array_set(Core& state, const ArrayElement& element, int32_t value) {
    size_t offset = element_offset(state, element);
    state.variables.arrays[element.row].storage[offset] = value;
}

void declare_array(Core& state, const ArrayElement& declaration) {
    VariableState& v = state.variables;
    if (array_row(state, declaration.array) >= 0)
        report_error(state, "エラー", msg("配列変数の二重宣言です。"));
    if (static_cast<int32_t>(v.arrays.size()) >= MaxArrays)
        report_error(state, "エラー",
                     msg("配列変数が多すぎます（最大%d）。", {int64_t{MaxArrays}}));
    int64_t in_use = 0;
    for (const ArrayRecord& r : v.arrays) in_use += r.element_count;
    int64_t count = 1;
    for (size_t d = 0; d < declaration.indices.size(); ++d) {
        int32_t largest = declaration.indices[d];
        // The number in brackets is the largest index, not the size: 9 means ten elements. -1 is
        // accepted and makes the dimension, and with it the whole array, empty.
        if (largest < -1)
            report_error(state, "エラー",
                         msg("配列の大きさが間違っています（第%d次元 最大値%d）",
                             {int64_t(d + 1), int64_t{largest}}));
        count *= int64_t{largest} + 1;
        // Checking after every dimension keeps the product within int64_t: count is at most 2^24
        // before the next factor, which is at most 2^31. It also lets the count fit the int32_t
        // element_count below.
        if (in_use + count > MaxArrayElements)
            report_error(
                state, "エラー",
                msg("配列が大きすぎます（全配列の要素数は最大%d）。", {int64_t{MaxArrayElements}}));
    }
    ArrayRecord record;
    record.array_number = declaration.array;
    record.element_count = static_cast<int32_t>(count);
    record.largest_index.assign(declaration.indices.values.begin(),
                                declaration.indices.values.begin() + declaration.indices.count);
    record.storage.assign(static_cast<size_t>(count), 0);
    // The new row number is the size before push_back, so this line has to come first.
    v.array_rows.emplace(declaration.array, static_cast<int32_t>(v.arrays.size()));
    v.arrays.push_back(std::move(record));
}

void apply_variable_limits(Core& state) {
    // This runs after numeric stores, and the test makes it nearly free as long as no variable has
    // limits.
    if (!state.variables.limited.empty()) clamp_limited_variables(state);
}

void set_variable_limits(Core& state, int32_t number, int32_t lower, int32_t upper) {
    check_variable_number(state, number);
    VariableState& v = state.variables;
    v.lower_limit[number] = lower;
    v.upper_limit[number] = upper;
    // Membership in `limited` depends on the upper limit alone. The search keeps a number from
    // being listed twice when its limits are set again, and finds the entry to erase when they are
    // removed.
    auto it = std::find(v.limited.begin(), v.limited.end(), number);
    if (upper != NoLimit && it == v.limited.end()) v.limited.push_back(number);
    if (upper == NoLimit && it != v.limited.end()) v.limited.erase(it);
}

std::optional<int32_t> numeric_alias(const Core& state, std::string_view name) {
    const VariableState& v = state.variables;
    if (name.empty()) return std::nullopt;  // an empty token is never a name
    const int32_t* row = v.numeric_alias_index.find(name);
    if (!row) return std::nullopt;
    return v.numeric_aliases[*row].value;
}

const std::string* string_alias(const Core& state, std::string_view name) {
    const VariableState& v = state.variables;
    if (name.empty()) return nullptr;
    const int32_t* row = v.string_alias_index.find(name);
    // The pointer leads into the string_aliases vector and can dangle once another string alias is
    // defined or the aliases are cleared.
    return row ? &v.string_aliases[*row].value : nullptr;
}

void define_numeric_alias(Core& state, std::string name, int32_t value) {
    // A name read before as something else may now be this alias.
    forget_parses(state);
    VariableState& v = state.variables;
    // The index takes the row the alias is about to get, and it must be given the name before the
    // next line moves it away.
    v.numeric_alias_index.insert(name, static_cast<int32_t>(v.numeric_aliases.size()));
    v.numeric_aliases.push_back({std::move(name), value});
}

void define_string_alias(Core& state, std::string name, std::string value) {
    forget_parses(state);
    VariableState& v = state.variables;
    v.string_alias_index.insert(name, static_cast<int32_t>(v.string_aliases.size()));
    v.string_aliases.push_back({std::move(name), std::move(value)});
}

void store_clamped(Core& state, int32_t number, int32_t value) {
    set_numeric_variable(state, number, value);
    apply_variable_limits(state);
}

// Arrays, aliases and limits go completely, even for global variables, whose values alone survive.
// Each vector is emptied together with its index; a row number left behind would point past the
// end of the vector.
void reset_variables_for_startup(Core& state) {
    forget_parses(state);  // the aliases go
    VariableState& v = state.variables;
    clear_non_global_variables(state);
    v.lower_limit.fill(NoLimit);
    v.upper_limit.fill(NoLimit);
    v.limited.clear();
    v.arrays.clear();
    v.array_rows.clear();
    v.numeric_aliases.clear();
    v.string_aliases.clear();
    v.numeric_alias_index.clear();
    v.string_alias_index.clear();
}

void clear_non_global_variables(Core& state) {
    int32_t global_start = state.script.global_variable_start;
    // The second condition is needed because the start of the global range comes from the script
    // settings and may lie above VariableCount. A start of 0 clears nothing. Arrays, aliases and
    // limits are left as they are.
    for (int32_t i = 0; i < global_start && i < VariableCount; ++i) {
        state.variables.numeric[i] = 0;
        state.variables.strings[i].clear();
    }
}

}  // namespace kaleid
