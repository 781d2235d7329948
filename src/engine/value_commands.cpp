// Arithmetic, random numbers, trigonometry, the two engine switches and the
// result values of plug-ins. Numbers are signed 32-bit and wrap around.
#include "engine/value_commands.h"

#include <climits>
#include <cmath>

#include "engine/commands.h"
#include "engine/core.h"
#include "engine/destinations.h"
#include "engine/errors.h"
#include "engine/expressions.h"
#include "engine/load_errors.h"
#include "engine/random.h"
#include "engine/readers.h"
#include "engine/return_values.h"
#include "engine/save_points.h"
#include "engine/statement_forms.h"
#include "engine/variables.h"

namespace kaleid {
namespace {

// Signed overflow is undefined in C++, while unsigned arithmetic is modulo 2^32. The operations
// therefore convert with bits(), calculate unsigned and come back through wrap(): 2147483647 + 1
// becomes 2147483648u, which wrap() turns into -2147483648.
int32_t wrap(uint32_t value) { return static_cast<int32_t>(value); }
uint32_t bits(int32_t value) { return static_cast<uint32_t>(value); }

// The operations of add, sub, mul, div and mod on the variable and the value.
int32_t add_values(Core&, int32_t a, int32_t b) { return wrap(bits(a) + bits(b)); }
int32_t subtract_values(Core&, int32_t a, int32_t b) { return wrap(bits(a) - bits(b)); }
int32_t multiply_values(Core&, int32_t a, int32_t b) { return wrap(bits(a) * bits(b)); }

// The one quotient that does not fit, INT_MIN / -1, wraps to INT_MIN like the
// other operations; its remainder is 0.
int32_t divide_values(Core& state, int32_t a, int32_t b) {
    if (b == 0) report_error(state, "０除算エラー", msg("０で除算しました。"));
    // INT_MIN / -1 is undefined for signed numbers, so -1 has to be handled before the division is
    // reached. The unsigned negation gives the ordinary quotient for other values: 7 gives -7.
    if (b == -1) return wrap(0u - bits(a));
    return a / b;
}

int32_t remainder_values(Core& state, int32_t a, int32_t b) {
    if (b == 0) report_error(state, "０除算エラー", msg("０で剰余演算しました。"));
    // The remainder by -1 is 0 for every a, and a % b would be undefined for INT_MIN. Other
    // remainders take the sign of a: -7 and 3 give -1.
    if (b == -1) return 0;
    return a % b;
}

// `%var,expression`: var = op(var, value), then the limits.
void update_numeric(Core& state, std::string_view wrong_destination, NumericOperation op) {
    // The destination, the comma and the value have to be read in script order. The variable
    // itself is fetched only after the expression has been evaluated, and its number is
    // range-checked at that point.
    int32_t number = read_numeric_destination(state, wrong_destination);
    expect_comma(state);
    int32_t value = evaluate_expression(state);
    store_clamped(state, number, op(state, numeric_variable(state, number), value));
}

// A '$' selects the string form, which appends; everything else goes through update_numeric. The
// string form never touches the numeric limits.
void cmd_add(Core& state) {
    skip_blanks(state);
    if (current_byte(state) == '$') {
        ++state.script_pos;
        int32_t number = read_number(state);
        expect_comma(state);
        std::string tail = read_string(state);
        // The concatenation builds a new string before the store, so the reference returned by
        // string_variable is no longer needed when the variable is replaced. "ab" with a tail of
        // "cd" becomes "abcd".
        set_string_variable(state, number, string_variable(state, number) + tail);
        return;
    }
    update_numeric(state, "addの第一引数は数字／文字変数です。", add_values);
}

bool compile_add(Core& state, int32_t p, StatementForm& form) {
    // The scan works on a copy, so that whichever compile function follows starts again from p,
    // the beginning of the arguments. The flag true asks for appending, where compile_mov passes
    // false.
    int32_t q = p;
    if (scan_variable(state, q, '$', form.number)) return compile_string_store(state, p, form, true);
    return compile_numeric_update(state, p, form, add_values);
}

void cmd_sub(Core& state) { update_numeric(state, "subの第一引数は数字変数です。", subtract_values); }
void cmd_mul(Core& state) { update_numeric(state, "mulの第一引数は数字変数です。", multiply_values); }
void cmd_div(Core& state) { update_numeric(state, "divの第一引数は数字変数です。", divide_values); }
void cmd_mod(Core& state) { update_numeric(state, "modの第一引数は数字変数です。", remainder_values); }

// The operation is a template argument because a compile function has no parameter for it; each
// instantiation is a separate function that the command table can name.
template <NumericOperation Op>
bool compile_update(Core& state, int32_t p, StatementForm& form) {
    return compile_numeric_update(state, p, form, Op);
}

// The step is unsigned so that one addition serves both directions. For dec it is 4294967295,
// which modulo 2^32 is -1: 5 + 4294967295 wraps to 4. Limits are applied after the wrap.
void step_numeric(Core& state, std::string_view wrong_destination, uint32_t step) {
    int32_t number = read_numeric_destination(state, wrong_destination);
    store_clamped(state, number, wrap(bits(numeric_variable(state, number)) + step));
}

void cmd_inc(Core& state) { step_numeric(state, "incの引数は数字変数です。", 1u); }
void cmd_dec(Core& state) { step_numeric(state, "decの引数は数字変数です。", 0u - 1u); }

bool compile_inc(Core& state, int32_t p, StatementForm& form) {
    // add_values with a step of 1 gives the same wrapped sum as step_numeric; compile_dec uses -1
    // in the same way.
    return compile_numeric_step(state, p, form, add_values, 1);
}
bool compile_dec(Core& state, int32_t p, StatementForm& form) {
    return compile_numeric_step(state, p, form, add_values, -1);
}

// An empty range has no value to draw: rnd stores 0 and rnd2 its lower bound,
// without using up a random number.
void cmd_rnd(Core& state) {
    int32_t number = read_numeric_destination(state, "rndの第一引数は数字変数です。");
    expect_comma(state);
    int32_t n = evaluate_expression(state);
    // The test on n also keeps the remainder away from a division by zero. With n = 6 the result
    // is a remainder modulo 6, so 6 itself is never stored.
    store_clamped(state, number, n > 0 ? next_random(state) % n : 0);
}

void cmd_rnd2(Core& state) {
    int32_t number = read_numeric_destination(state, "rnd2の第一引数は数字変数です。");
    expect_comma(state);
    int32_t a = evaluate_expression(state);
    expect_comma(state);
    int32_t b = evaluate_expression(state);
    // Both bounds are included, so 3 and 7 give a range of 5. The 64-bit calculation is needed
    // because the widest bounds give 4294967296, which no 32-bit number holds.
    int64_t range = int64_t{b} - a + 1;
    // A range above INT32_MAX is treated like an empty one: the lower bound is stored and no
    // random number is drawn.
    bool drawable = range > 0 && range <= INT32_MAX;
    store_clamped(state, number, drawable ? a + static_cast<int32_t>(next_random(state) % range) : a);
}

// f(degrees) × 1000, halves away from zero; near the poles of tan the value
// leaves the 32-bit range and is held at its end.
int32_t scaled_trig(double (*f)(double), int32_t degrees) {
    // For example, sin of 30 gives 500. At 90 degrees the rounded pi puts the angle just past the
    // pole of tan, so the product is about -4.3e10 and ends as INT32_MIN.
    double value = std::round(f(degrees * 3.1415927 / 180) * 1000);
    // These tests must precede the cast, since converting NaN or an out-of-range double to int32_t
    // is undefined. NaN needs its own test because it compares false with both ends.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

void trig_command(Core& state, std::string_view wrong_destination, double (*f)(double)) {
    int32_t number = read_numeric_destination(state, wrong_destination);
    expect_comma(state);
    store_clamped(state, number, scaled_trig(f, evaluate_expression(state)));
}

// std::sin is overloaded; the lambda picks the double version and, having no captures, converts to
// the plain function pointer that trig_command takes.
void cmd_sin(Core& state) { trig_command(state, "sinの第一引数は数字変数です。", [](double x) { return std::sin(x); }); }
void cmd_cos(Core& state) { trig_command(state, "cosの第一引数は数字変数です。", [](double x) { return std::cos(x); }); }
void cmd_tan(Core& state) { trig_command(state, "tanの第一引数は数字変数です。", [](double x) { return std::tan(x); }); }

// The prefix byte decides both where the result goes and which result is fetched: '%' and '?' take
// the number, '$' the string. Only the '%' form is clamped, as limits belong to numeric variables
// and not to array elements.
void cmd_getret(Core& state) {
    skip_blanks(state);
    char c = current_byte(state);
    if (c == '%') {
        ++state.script_pos;
        store_clamped(state, read_number(state), return_number(state));
    } else if (c == '?') {
        ++state.script_pos;
        ArrayElement element = read_array_element(state);
        array_set(state, element, return_number(state));
    } else if (c == '$') {
        ++state.script_pos;
        set_string_variable(state, read_number(state), return_string(state));
    } else {
        report_error(state, "構文エラー", msg("getretの第一引数は数字／文字変数／配列です。"));
    }
}

void cmd_errorsave(Core& state) { enable_error_save(state); }
void cmd_noloaderror(Core& state) { suppress_load_errors(state); }

}  // namespace

std::span<const CommandDecl> value_commands() {
    // The returned span points into this array, so it needs static storage to outlive the call.
    // Entries without a compiled<> argument have only their on<> handler.
    static constexpr CommandDecl commands[] = {
        {"add", CommandPhase::Common, on<cmd_add>, compiled<compile_add>},
        {"sub", CommandPhase::Common, on<cmd_sub>, compiled<compile_update<subtract_values>>},
        {"mul", CommandPhase::Common, on<cmd_mul>, compiled<compile_update<multiply_values>>},
        {"div", CommandPhase::Common, on<cmd_div>, compiled<compile_update<divide_values>>},
        {"mod", CommandPhase::Common, on<cmd_mod>, compiled<compile_update<remainder_values>>},
        {"inc", CommandPhase::Common, on<cmd_inc>, compiled<compile_inc>},
        {"dec", CommandPhase::Common, on<cmd_dec>, compiled<compile_dec>},
        {"rnd", CommandPhase::Common, on<cmd_rnd>},
        {"rnd2", CommandPhase::Common, on<cmd_rnd2>},
        {"sin", CommandPhase::Common, on<cmd_sin>},
        {"cos", CommandPhase::Common, on<cmd_cos>},
        {"tan", CommandPhase::Common, on<cmd_tan>},
        {"getret", CommandPhase::Game, on<cmd_getret>},
        {"errorsave", CommandPhase::Define, on<cmd_errorsave>},
        {"noloaderror", CommandPhase::Define, on<cmd_noloaderror>},
    };
    return commands;
}

}  // namespace kaleid
