// Compiled statements: what a command's compiler learnt about its parameters
// at one script position after a clean run there, so that later runs there
// read nothing again. Only what the script bytes fix is kept (variable
// numbers, literal strings, label rows, where compiled expressions start);
// variable values are always taken afresh.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kaleid {

struct Core;

// What a numeric command does with its variable and the value it read; the
// state is there for its errors (a division by zero).
using NumericOperation = int32_t (*)(Core& state, int32_t variable, int32_t value);

struct StatementForm {
    // Runs the statement from the form and says true; or says false, having
    // changed nothing, when it cannot (a compiled expression it needs is no
    // longer kept, or a check would fail), so that the handler runs instead
    // and reports what it reports.
    using Runner = bool (*)(Core& state, const StatementForm& form);
    Runner run = nullptr;
    int32_t number = 0;   // a destination variable, a label row, …
    int32_t source = -1;  // a string parameter: its variable, or -1 for `text`
    int32_t end = 0;      // ScriptPos after the parameters
    std::array<int32_t, 8> at{};    // where compiled expressions start
    std::array<uint8_t, 8> code{};  // the command's own codes
    int32_t value = 0;              // a fixed operand (the step of inc and dec)
    NumericOperation operation = nullptr;
    std::string text;
};

// Whether readers may use and keep what they learn at the current position:
// not inside another reader, not while the trace is written.
bool parses_cacheable(const Core& state);

// Scanners for compilers. Each accepts only the plain shape of a parameter,
// taken exactly as its reader takes it, and moves `p` past it and the blanks
// after it; false for anything else.
//
// `marker` then a number of up to nine digits in the variable range.
bool scan_variable(const Core& state, int32_t& p, char marker, int32_t& number);
bool scan_comma(const Core& state, int32_t& p);
// An expression compiled at `p` in this generation; `at` is where it starts.
bool scan_expression(const Core& state, int32_t& p, int32_t& at);
// A quoted string, into `form.text`, or `$n`, into `form.source`.
bool scan_string(const Core& state, int32_t& p, StatementForm& form);
// `*name` of an existing label; `row` is its row in the label table.
bool scan_label(const Core& state, int32_t& p, int32_t& row);

// Compiled forms shared by several commands; each compiler takes the
// parameters after the command token.
//
// `%n,expression`: %n = operation(%n, value), then the variable limits.
bool compile_numeric_update(Core& state, int32_t p, StatementForm& form, NumericOperation operation);
// `%n`: %n = operation(%n, step), then the variable limits.
bool compile_numeric_step(Core& state, int32_t p, StatementForm& form, NumericOperation operation,
                          int32_t step);
// `$n,string`: $n becomes the string, or gets it appended.
bool compile_string_store(Core& state, int32_t p, StatementForm& form, bool append);

// The bytes read_string gives for the string parameter of a form.
std::string_view string_parameter(const Core& state, const StatementForm& form);
// The same for a parameter kept as a variable number `source`, or as `text` for -1.
std::string_view string_operand(const Core& state, int32_t source, const std::string& text);

}  // namespace kaleid
