/*
 * Turns the parameters after a command token into a StatementForm and runs the statement from that
 * form later. A compile function chains scanners that move one position along the script bytes;
 * when all of them accept, it stores the operands, the end position and a runner. The runner takes
 * variable values afresh and then changes the destination variable. A form holds only the start of
 * an expression, so its runner has to look the expression up again each time and returns false
 * when the lookup gives nothing.
 */
#include "engine/statement_forms.h"

#include "engine/core.h"
#include "engine/expressions.h"
#include "engine/labels.h"
#include "engine/readers.h"
#include "engine/trace.h"
#include "engine/variables.h"

namespace kaleid {
namespace {

// The buffer's closing NUL is not a blank, so this stops at the end of the script at the latest.
void skip_blank_bytes(const char* b, int32_t& p) {
    while (b[p] == ' ' || b[p] == '\t') ++p;
}

// Steps over blanks, the byte c and the blanks after it; false (q anywhere)
// where c is not next.
bool take_marker(const char* b, int32_t& q, char c) {
    skip_blank_bytes(b, q);
    if (b[q] != c) return false;
    ++q;
    skip_blank_bytes(b, q);
    return true;
}

bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
// Digits may follow in a name but not begin it: a1 passes scan_label, 1a does not.
bool is_name_byte(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

}  // namespace

bool parses_cacheable(const Core& state) {
    return state.readers.cache_parses && state.readers.nesting == 0 && !tracing(state);
}

bool scan_variable(const Core& state, int32_t& p, char marker, int32_t& number) {
    const char* b = state.script.buffer.data();
    // Works on a copy, so p and number keep their values when the shape does not fit.
    int32_t q = p;
    if (!take_marker(b, q, marker)) return false;
    int32_t value = 0, digits = 0;
    for (; b[q] >= '0' && b[q] <= '9'; ++q, ++digits) {
        // Nine digits reach at most 999999999, which fits int32_t; a tenth could overflow, so it
        // is refused. Leading zeros count towards the nine.
        if (digits == 9) return false;
        value = value * 10 + (b[q] - '0');
    }
    if (digits == 0 || value >= VariableCount) return false;
    skip_blank_bytes(b, q);
    number = value;
    p = q;
    return true;
}

bool scan_comma(const Core& state, int32_t& p) {
    const char* b = state.script.buffer.data();
    int32_t q = p;
    if (!take_marker(b, q, ',')) return false;
    p = q;
    return true;
}

bool scan_expression(const Core& state, int32_t& p, int32_t& at) {
    // Parses nothing itself: it needs an expression already compiled at exactly p, and takes the
    // end from it.
    const CompiledExpression* x = compiled_expression_at(state, p);
    if (!x) return false;
    at = p;
    p = x->end;
    return true;
}

bool scan_string(const Core& state, int32_t& p, StatementForm& form) {
    const char* b = state.script.buffer.data();
    int32_t q = p;
    skip_blank_bytes(b, q);
    if (b[q] == '$') {
        if (!scan_variable(state, q, '$', form.source)) return false;
        p = q;
        return true;
    }
    if (b[q] != '"') return false;
    int32_t start = ++q;
    // A quote byte is never the second byte of a Shift_JIS character, so a plain byte search finds
    // the closing one. The length test comes after the quote test, so a string of exactly
    // MaxQuotedString bytes still passes. The NUL test keeps an unclosed string from running past
    // the buffer.
    for (; b[q] != '"'; ++q)
        if (b[q] == '\n' || b[q] == '\0' || q - start == MaxQuotedString) return false;
    form.source = -1;
    form.text.assign(b + start, static_cast<size_t>(q - start));
    ++q;
    skip_blank_bytes(b, q);
    p = q;
    return true;
}

bool scan_label(const Core& state, int32_t& p, int32_t& row) {
    const char* b = state.script.buffer.data();
    int32_t q = p;
    if (!take_marker(b, q, '*')) return false;
    int32_t start = q;
    if (!is_name_start(b[q])) return false;
    while (is_name_byte(b[q])) ++q;
    if (q - start > MaxToken) return false;
    std::optional<int32_t> found = find_label(state.labels, std::string_view(b + start, static_cast<size_t>(q - start)));
    if (!found) return false;
    skip_blank_bytes(b, q);
    row = *found;
    p = q;
    return true;
}

std::string_view string_operand(const Core& state, int32_t source, const std::string& text) {
    // Both results are views, not copies: they hold only while the form's text or the variable
    // stays unchanged.
    if (source < 0) return text;
    // As read_string cuts a long variable to its 512-byte buffer.
    return std::string_view(state.variables.strings[source]).substr(0, ParameterBufferSize - 1);
}

std::string_view string_parameter(const Core& state, const StatementForm& form) {
    return string_operand(state, form.source, form.text);
}

namespace {

bool run_numeric_update(Core& state, const StatementForm& form) {
    const CompiledExpression* x = compiled_expression_at(state, form.at[0]);
    // Checked before anything is changed, so that false still lets the handler do the whole
    // statement.
    if (!x) return false;
    int32_t value = run_compiled_expression(state, *x);
    int32_t& variable = state.variables.numeric[form.number];
    variable = form.operation(state, variable, value);
    apply_variable_limits(state);
    return true;
}

// `%n,%m` or `%n,literal`: the operand is fixed by the script bytes, so it is
// taken straight from the form.
bool run_numeric_update_simple(Core& state, const StatementForm& form) {
    // code[0] says what form.value is: 1 makes it a variable number, read now, 0 the literal
    // itself. For %3,%5 it is 5 with code 1, for %3,5 it is 5 with code 0.
    int32_t value = form.code[0] ? state.variables.numeric[form.value] : form.value;
    state.script_pos = form.end;
    int32_t& variable = state.variables.numeric[form.number];
    variable = form.operation(state, variable, value);
    apply_variable_limits(state);
    return true;
}

bool run_numeric_step(Core& state, const StatementForm& form) {
    int32_t& variable = state.variables.numeric[form.number];
    variable = form.operation(state, variable, form.value);
    state.script_pos = form.end;
    apply_variable_limits(state);
    return true;
}

bool run_string_store(Core& state, const StatementForm& form) {
    std::string_view text = string_parameter(state, form);
    std::string& variable = state.variables.strings[form.number];
    // A literal has source -1 and so never matches a destination number. On a match the view
    // points into the string about to change, so the bytes are copied first; appending $1 holding
    // "ab" to itself gives "abab".
    if (form.source == form.number) {
        std::string copy(text);  // the parameter is the variable itself
        if (form.code[0] == 0) variable = std::move(copy);
        else variable += copy;
    } else if (form.code[0] == 0) {
        variable.assign(text.data(), text.size());
    } else {
        variable.append(text);
    }
    state.script_pos = form.end;
    return true;
}

}  // namespace

bool compile_numeric_update(Core& state, int32_t p, StatementForm& form, NumericOperation operation) {
    if (!scan_variable(state, p, '%', form.number) || !scan_comma(state, p) || !scan_expression(state, p, form.at[0]))
        return false;
    form.end = p;
    form.operation = operation;
    form.run = run_numeric_update;
    // scan_expression has just found this expression, so the pointer is used without a test. A
    // lone variable or literal needs no evaluation, and its runner then no longer depends on the
    // compiled expression being kept.
    const CompiledExpression* x = compiled_expression_at(state, form.at[0]);
    if (x->shape == CompiledExpression::Shape::Single && x->left.kind != CompiledOperand::Kind::Reader) {
        form.code[0] = x->left.kind == CompiledOperand::Kind::Variable ? 1 : 0;
        form.value = x->left.value;
        form.run = run_numeric_update_simple;
    }
    return true;
}

bool compile_numeric_step(Core& state, int32_t p, StatementForm& form, NumericOperation operation,
                          int32_t step) {
    if (!scan_variable(state, p, '%', form.number)) return false;
    form.end = p;
    form.operation = operation;
    form.value = step;
    form.run = run_numeric_step;
    return true;
}

bool compile_string_store(Core& state, int32_t p, StatementForm& form, bool append) {
    if (!scan_variable(state, p, '$', form.number) || !scan_comma(state, p) || !scan_string(state, p, form))
        return false;
    form.end = p;
    // run_string_store reads this as 0 for replace and 1 for append.
    form.code[0] = append ? 1 : 0;
    form.run = run_string_store;
    return true;
}

}  // namespace kaleid
