// The assignment and declaration commands: mov and its multi-value forms,
// movl, dim, the aliases and the value limits.
#include "engine/commands.h"
#include "engine/core.h"
#include "engine/errors.h"
#include "engine/expressions.h"
#include "engine/readers.h"
#include "engine/statement_forms.h"
#include "engine/variables.h"

namespace kaleid {
namespace {

// The destination is read completely before the value, in script order. Only the '%' branch
// applies limits, and that call clamps every limited variable, not just the one assigned.
void cmd_mov(Core& state) {
    skip_blanks(state);
    char c = current_byte(state);
    if (c == '%') {
        ++state.script_pos;
        int32_t number = read_number(state);
        expect_comma(state);
        set_numeric_variable(state, number, evaluate_expression(state));
        apply_variable_limits(state);
    } else if (c == '?') {
        ++state.script_pos;
        ArrayElement element = read_array_element(state);
        expect_comma(state);
        // A negative index passes read_array_element and is refused here, after the value has been
        // evaluated.
        array_set(state, element, evaluate_expression(state));
    } else if (c == '$') {
        ++state.script_pos;
        int32_t number = read_number(state);
        expect_comma(state);
        set_string_variable(state, number, read_string(state));
    } else {
        report_error(state, "構文エラー", msg("movの第一引数は数字／文字変数／配列です。"));
    }
}

// The operation that turns the numeric update into an assignment: it ignores the old value of the
// variable and returns the new one, so compile_mov can share compile_numeric_update with the
// arithmetic commands.
int32_t second_value(Core&, int32_t, int32_t value) { return value; }

bool compile_mov(Core& state, int32_t p, StatementForm& form) {
    int32_t q = p;
    // The scan advances only the copy q; both compile functions are given the original p. The flag
    // false makes the string store replace instead of append.
    if (scan_variable(state, q, '$', form.number)) return compile_string_store(state, p, form, false);
    return compile_numeric_update(state, p, form, second_value);
}

// mov3 … mov10: N values into a variable and the ones after it.
template <int N>
void cmd_mov_n(Core& state) {
    if (!take_byte(state, '%'))
        report_error(state, "構文エラー", msg("mov%dの第一引数は数字変数です。", {int64_t{N}}));
    int32_t first = read_number(state);
    check_variable_number(state, first);  // so that first + i cannot overflow
    // mov3 on variable 10 with 1, 2, 3 sets 10, 11 and 12. Each value is stored before the next
    // expression is evaluated, and limits wait until all are in. Starting at 4094, the third store
    // would hit 4096 and end in an error with the first two already stored.
    for (int i = 0; i < N; ++i) {
        expect_comma(state);
        set_numeric_variable(state, first + i, evaluate_expression(state));
    }
    apply_variable_limits(state);
}

// Fills the last dimension of an array: the script gives the indices of all dimensions but the
// last, then one value for each element of that row. For an array declared [2][3], the index [1]
// takes four values, into [1][0] to [1][3].
void cmd_movl(Core& state) {
    if (!take_byte(state, '?')) report_error(state, "エラー", msg("movlの第一引数は?数字です。"));
    ArrayElement element = read_array_reference(state, ArrayMode::Row);
    // The Row mode has already refused an array without dimensions, so back() has an element. A
    // largest index of -1 means an empty row, and the loop then reads neither comma nor value.
    int32_t last = state.variables.arrays[element.row].largest_index.back();
    // Takes the old count as the position of the missing index and raises the count, so that
    // element_offset sees a full set of indices. At most 19 indices were read, so the position
    // stays inside the array of 20.
    int32_t dimension = element.indices.count++;
    for (int32_t i = 0; i <= last; ++i) {
        expect_comma(state);
        element.indices.values[dimension] = i;
        array_set(state, element, evaluate_expression(state));
    }
}

void cmd_dim(Core& state) {
    if (!take_byte(state, '?')) report_error(state, "エラー", msg("Dim文の第一引数は~数字です。"));
    // The declaration mode leaves the numbers in brackets unchecked; declare_array checks them
    // together with duplicates and the total size.
    declare_array(state, read_array_reference(state, ArrayMode::Declaration));
}

// The name of a new alias and the comma after it; `kind` is "数字" or "文字列".
std::string read_new_alias_name(Core& state, const NameIndex& index, std::string_view kind) {
    // The table size and the duplicate are checked before the value is read, so a refused alias
    // changes neither the rows nor the index. The caller's index decides which kind of alias is
    // meant: a number and a string may share a name.
    if (static_cast<int32_t>(index.size()) >= MaxAliases)
        report_error(state, "エラー", msg("%sエイリアスが多すぎます。", {sjis_literal(kind)}));
    std::string name = read_token(state);
    if (index.contains(name))
        report_error(state, "エラー",
                     msg("%sエイリアス%sが二重定義されています。", {sjis_literal(kind), name}));
    expect_comma(state);
    return name;
}

void cmd_numalias(Core& state) {
    std::string name = read_new_alias_name(state, state.variables.numeric_alias_index, "数字");
    // The value is evaluated before define_numeric_alias runs, so the new name is not yet defined
    // while its own expression is read.
    define_numeric_alias(state, std::move(name), evaluate_expression(state));
}

void cmd_stralias(Core& state) {
    std::string name = read_new_alias_name(state, state.variables.string_alias_index, "文字列");
    define_string_alias(state, std::move(name), read_string(state));
}

// The variable is given by its bare number. An upper limit equal to NoLimit (-1) takes the
// variable off the limited list, whatever the lower one is. The current value is not clamped here
// but at the next apply_variable_limits.
void cmd_intlimit(Core& state) {
    int32_t number = read_number(state);
    check_variable_number(state, number);
    expect_comma(state);
    int32_t lower = evaluate_expression(state);
    expect_comma(state);
    int32_t upper = evaluate_expression(state);
    set_variable_limits(state, number, lower, upper);
}

}  // namespace

std::span<const CommandDecl> variable_commands() {
    // Static storage keeps the returned span valid. Of these commands only mov has a compiled
    // form, and each count of mov3 to mov10 is its own instantiation of cmd_mov_n.
    static constexpr CommandDecl commands[] = {
        {"dim", CommandPhase::Define, on<cmd_dim>},
        {"intlimit", CommandPhase::Define, on<cmd_intlimit>},
        {"mov", CommandPhase::Common, on<cmd_mov>, compiled<compile_mov>},
        {"mov3", CommandPhase::Common, on<cmd_mov_n<3>>},
        {"mov4", CommandPhase::Common, on<cmd_mov_n<4>>},
        {"mov5", CommandPhase::Common, on<cmd_mov_n<5>>},
        {"mov6", CommandPhase::Common, on<cmd_mov_n<6>>},
        {"mov7", CommandPhase::Common, on<cmd_mov_n<7>>},
        {"mov8", CommandPhase::Common, on<cmd_mov_n<8>>},
        {"mov9", CommandPhase::Common, on<cmd_mov_n<9>>},
        {"mov10", CommandPhase::Common, on<cmd_mov_n<10>>},
        {"movl", CommandPhase::Common, on<cmd_movl>},
        {"numalias", CommandPhase::Define, on<cmd_numalias>},
        {"stralias", CommandPhase::Define, on<cmd_stralias>},
    };
    return commands;
}

}  // namespace kaleid
