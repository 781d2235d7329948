#include "engine/variables.h"

#include "engine/engine_state.h"
#include "engine/errors.h"
#include "engine/readers.h"

namespace kaleid {

void check_variable_number(EngineState& state, int32_t number) {
    if (number < 0 || number >= VariableCount)
        report_error(state, "エラー", msg("変数番号%dは範囲外です（0～4095）。", {int64_t{number}}));
}

int32_t numeric_variable(EngineState& state, int32_t number) {
    check_variable_number(state, number);
    return state.variables.numeric[number];
}

void set_numeric_variable(EngineState& state, int32_t number, int32_t value) {
    check_variable_number(state, number);
    state.variables.numeric[number] = value;
}

const std::string& string_variable(EngineState& state, int32_t number) {
    check_variable_number(state, number);
    return state.variables.strings[number];
}

void set_string_variable(EngineState& state, int32_t number, std::string value) {
    check_variable_number(state, number);
    state.variables.strings[number] = std::move(value);
}

ArrayElement read_array_element(EngineState& state) {
    ArrayElement element;
    element.array = read_number(state);
    skip_blanks(state);
    while (current_byte(state) == '[') {
        ++state.script_pos;
        element.indices.push_back(read_number(state));
        skip_blanks(state);
        if (current_byte(state) != ']') report_error(state, "エラー", msg("配列変数指定が間違っています。"));
        ++state.script_pos;
    }
    const ArrayRecord* record = nullptr;
    for (const ArrayRecord& r : state.variables.arrays)
        if (r.array_number == element.array) {
            record = &r;
            break;
        }
    if (!record || record->largest_index.size() != element.indices.size())
        report_error(state, "エラー", msg("配列の添字指定が間違っています。"));
    for (size_t d = 0; d < element.indices.size(); ++d)
        if (element.indices[d] > record->largest_index[d] || element.indices[d] < 0)
            report_error(state, "エラー",
                         msg("配列の添字が宣言された範囲を超えています（第%d次元 最大値%d 指定値%d）",
                             {int64_t(d + 1), int64_t{record->largest_index[d]}, int64_t{element.indices[d]}}));
    skip_blanks(state);
    return element;
}

int32_t array_get(EngineState& state, const ArrayElement& element) {
    for (const ArrayRecord& r : state.variables.arrays) {
        if (r.array_number != element.array) continue;
        int64_t offset = 0;
        for (size_t d = 0; d < element.indices.size(); ++d)
            offset = offset * (int64_t{r.largest_index[d]} + 1) + element.indices[d];
        return r.storage[static_cast<size_t>(offset)];
    }
    return 0;
}

std::optional<int32_t> numeric_alias(const EngineState& state, std::string_view name) {
    auto it = state.variables.numeric_alias_index.find(std::string(name));
    if (it == state.variables.numeric_alias_index.end()) return std::nullopt;
    return state.variables.numeric_aliases[it->second].second;
}

const std::string* string_alias(const EngineState& state, std::string_view name) {
    auto it = state.variables.string_alias_index.find(std::string(name));
    if (it == state.variables.string_alias_index.end()) return nullptr;
    return &state.variables.string_aliases[it->second].second;
}

void apply_variable_limits(EngineState& state) {
    VariableState& v = state.variables;
    for (int32_t i = 0; i < VariableCount; ++i) {
        if (v.upper_limit[i] == -1) continue;
        if (v.numeric[i] > v.upper_limit[i]) v.numeric[i] = v.upper_limit[i];
        if (v.numeric[i] < v.lower_limit[i]) v.numeric[i] = v.lower_limit[i];
    }
}

void store_clamped(EngineState& state, int32_t number, int32_t value) {
    set_numeric_variable(state, number, value);
    apply_variable_limits(state);
}

void reset_variables_for_startup(EngineState& state) {
    VariableState& v = state.variables;
    int32_t global_start = state.script.global_variable_start;
    for (int32_t i = 0; i < global_start && i < VariableCount; ++i) {
        v.numeric[i] = 0;
        v.strings[i].clear();
    }
    v.lower_limit.fill(-1);
    v.upper_limit.fill(-1);
    v.arrays.clear();
    v.numeric_aliases.clear();
    v.string_aliases.clear();
    v.numeric_alias_index.clear();
    v.string_alias_index.clear();
}

void clear_non_global_variables(EngineState& state) {
    int32_t global_start = state.script.global_variable_start;
    for (int32_t i = 0; i < global_start && i < VariableCount; ++i) {
        state.variables.numeric[i] = 0;
        state.variables.strings[i].clear();
    }
}

}  // namespace kaleid
