// String commands. Strings are Shift_JIS bytes and are measured and cut in
// bytes; only split keeps two-byte characters whole.
#include <string>
#include <string_view>

#include "engine/commands.h"
#include "engine/core.h"
#include "engine/destinations.h"
#include "engine/errors.h"
#include "engine/expressions.h"
#include "engine/interpreter.h"
#include "engine/readers.h"
#include "engine/statement_forms.h"
#include "engine/value_commands.h"
#include "engine/variables.h"

namespace kaleid {
namespace {

// Bytes 0xA1 to 0xDF are half-width kana, one byte each, and so are not lead bytes. Callers must
// cast from char, which may be signed.
bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Leading white space and a sign, then digits up to the first other byte; the
// value wraps around like every script number.
int32_t decimal_value(std::string_view text) {
    // "-12a3" gives -12; text with no digit after the optional sign, such as "" or "--5", gives 0.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Unsigned, because overflow wraps there but is undefined for int32_t: "4294967297" gives 1
    // and "2147483648" gives -2147483648.
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

// The destination is read before the string because the readers consume the script in written
// order. The result counts bytes, so two two-byte characters give 4.
void cmd_len(Core& state) {
    int32_t number = read_numeric_destination(state, "lenの第一引数は数字変数です。");
    expect_comma(state);
    set_numeric_variable(state, number, static_cast<int32_t>(read_string(state).size()));
}

// `%n,string`.
bool run_len(Core& state, const StatementForm& form) {
    // string_parameter cuts a long variable as read_string does, so both ways of running len give
    // the same number.
    set_numeric_variable(state, form.number, static_cast<int32_t>(string_parameter(state, form).size()));
    state.script_pos = form.end;
    return true;
}

bool compile_len(Core& state, int32_t p, StatementForm& form) {
    if (!scan_variable(state, p, '%', form.number) || !scan_comma(state, p) || !scan_string(state, p, form))
        return false;
    form.end = p;
    form.run = run_len;
    return true;
}

// A start before the string counts from its first byte.
void cmd_mid(Core& state) {
    int32_t number = read_string_destination(state, "midの第一引数は文字変数です。");
    expect_comma(state);
    // A copy, so the destination may be the same variable as the source.
    std::string source = read_string(state);
    expect_comma(state);
    int32_t start = evaluate_expression(state);
    expect_comma(state);
    int32_t count = evaluate_expression(state);
    // The count is not shortened when the start is raised: "abcdef",-2,3 gives "abc".
    if (start < 0) start = 0;
    std::string part;
    // substr throws for a start past the end, and a negative count cast to size_t would become
    // huge, so both cases give an empty string instead. A count that is merely too large is cut by
    // substr: "abcdef",4,9 gives "ef".
    if (static_cast<size_t>(start) < source.size() && count > 0)
        part = source.substr(static_cast<size_t>(start), static_cast<size_t>(count));
    set_string_variable(state, number, std::move(part));
}

// `$n,string,expression,expression`.
bool run_mid(Core& state, const StatementForm& form) {
    // Both expressions are looked up before either runs, so that returning false leaves nothing
    // half done.
    const CompiledExpression* start_at = compiled_expression_at(state, form.at[0]);
    const CompiledExpression* count_at = compiled_expression_at(state, form.at[1]);
    if (!start_at || !count_at) return false;
    std::string_view source = string_parameter(state, form);
    // Start first, then count, the order in which cmd_mid evaluates them.
    int32_t start = run_compiled_expression(state, *start_at);
    int32_t count = run_compiled_expression(state, *count_at);
    if (start < 0) start = 0;
    std::string& destination = state.variables.strings[form.number];
    if (static_cast<size_t>(start) >= source.size() || count <= 0) {
        destination.clear();
        return true;
    }
    std::string_view part = source.substr(static_cast<size_t>(start), static_cast<size_t>(count));
    if (form.source != form.number) {
        destination.assign(part.data(), part.size());
        return true;
    }
    // The part lies inside the destination itself: cut it out in place.
    size_t from = static_cast<size_t>(part.data() - destination.data());
    // The tail goes first, then the head. For "abcdef",2,3 the part is "cde" and from is 2:
    // resizing to 5 leaves "abcde", and erasing 2 leaves "cde". The part's size is taken before
    // the string changes under it, and the new size never exceeds the old one.
    destination.resize(from + part.size());
    if (from > 0) destination.erase(0, from);
    return true;
}

bool compile_mid(Core& state, int32_t p, StatementForm& form) {
    // The start expression goes into at[0] and the count into at[1], as run_mid expects.
    if (!scan_variable(state, p, '$', form.number) || !scan_comma(state, p) || !scan_string(state, p, form) ||
        !scan_comma(state, p) || !scan_expression(state, p, form.at[0]) || !scan_comma(state, p) ||
        !scan_expression(state, p, form.at[1]))
        return false;
    form.end = p;
    form.run = run_mid;
    return true;
}

void cmd_itoa(Core& state) {
    int32_t number = read_string_destination(state, "itoaの第一引数は文字変数です。");
    expect_comma(state);
    set_string_variable(state, number, std::to_string(evaluate_expression(state)));
}

// `$n,expression`.
bool run_itoa(Core& state, const StatementForm& form) {
    const CompiledExpression* x = compiled_expression_at(state, form.at[0]);
    // The value is needed before the destination can change, so a lost expression sends the
    // statement back to cmd_itoa.
    if (!x) return false;
    int32_t value = run_compiled_expression(state, *x);
    set_string_variable(state, form.number, std::to_string(value));
    state.script_pos = form.end;
    return true;
}

bool compile_itoa(Core& state, int32_t p, StatementForm& form) {
    if (!scan_variable(state, p, '$', form.number) || !scan_comma(state, p) || !scan_expression(state, p, form.at[0]))
        return false;
    form.end = p;
    form.run = run_itoa;
    return true;
}

void cmd_itoa2(Core& state) {
    int32_t number = read_string_destination(state, "itoa2の第一引数は文字変数です。");
    expect_comma(state);
    set_string_variable(state, number, fullwidth_number(evaluate_expression(state)));
}

void cmd_atoi(Core& state) {
    int32_t number = read_numeric_destination(state, "atoiの第一引数は数字変数です。");
    expect_comma(state);
    set_numeric_variable(state, number, decimal_value(read_string(state)));
}

// The bytes from `pos` up to the next separator byte or the end; `pos` moves
// past the separator. Two-byte characters are taken whole, so their second
// byte never counts as a separator.
std::string next_field(std::string_view source, size_t& pos, char separator) {
    std::string field;
    while (pos < source.size()) {
        char c = source[pos];
        // With a backslash (0x5C) as separator, the character 0x83 0x5C stays in the field. A lead
        // byte that is the last byte of the source has no partner and is taken as a single byte.
        if (is_lead_byte(static_cast<unsigned char>(c)) && pos + 1 < source.size()) {
            field += source.substr(pos, 2);
            pos += 2;
            continue;
        }
        // pos moves before the test, so the separator is consumed but not added. For "a,b" the
        // calls give "a", then "b", then empty strings, since pos stays at the end.
        ++pos;
        if (c == separator) break;
        field += c;
    }
    return field;
}

void cmd_split(Core& state) {
    // The whole source is copied before any destination is written, so a destination may be the
    // source variable itself.
    std::string source = read_string(state);
    expect_comma(state);
    std::string separator = read_string(state);
    // The size is in bytes, so a two-byte character is refused as a separator.
    if (separator.size() != 1) report_error(state, "エラー", msg("splitの分割文字は一文字です"));
    size_t pos = 0;
    // At least one destination is required. Splitting "10,abc,x" at commas into %1,$2 stores 10
    // and "abc" and drops "x"; destinations beyond the last field get 0 or an empty string.
    do {
        expect_comma(state);
        char kind = current_byte(state);
        if (kind != '%' && kind != '$')
            report_error(state, "エラー", msg("splitに指定できるのは数字変数か文字変数です（配列は現在のところ不可）"));
        ++state.script_pos;
        int32_t number = read_number(state);
        std::string field = next_field(source, pos, separator[0]);
        if (kind == '%') set_numeric_variable(state, number, decimal_value(field));
        else set_string_variable(state, number, std::move(field));
        // Blanks may stand before the next comma, which is only looked at here and consumed by
        // expect_comma at the top of the loop.
        skip_blanks(state);
    } while (current_byte(state) == ',');
}

}  // namespace

std::span<const CommandDecl> string_commands() {
    // Static, so the returned span stays valid after the call. Entries without a fourth member
    // have no compiler here.
    static constexpr CommandDecl commands[] = {
        {"len", CommandPhase::Common, on<cmd_len>, compiled<compile_len>},
        {"mid", CommandPhase::Common, on<cmd_mid>, compiled<compile_mid>},
        {"itoa", CommandPhase::Common, on<cmd_itoa>, compiled<compile_itoa>},
        {"itoa2", CommandPhase::Common, on<cmd_itoa2>},
        {"atoi", CommandPhase::Common, on<cmd_atoi>},
        {"split", CommandPhase::Common, on<cmd_split>},
    };
    return commands;
}

}  // namespace kaleid
