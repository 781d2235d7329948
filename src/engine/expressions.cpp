#include "engine/expressions.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "engine/commands.h"
#include "engine/core.h"
#include "engine/errors.h"
#include "engine/labels.h"
#include "engine/readers.h"
#include "engine/statement_forms.h"
#include "engine/trace.h"
#include "engine/variables.h"

namespace kaleid {
namespace {

using Item = ExpressionItem;
using Kind = ExpressionItem::Kind;

[[noreturn]] void malformed(Core& state) {
    report_error(state, "エラー", msg("式が間違っています"));
}

bool can_start_operand(char c) {
    return c == '%' || c == '?' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
           (c >= 'A' && c <= 'Z') || c == '_';
}

// "mod" in any case, followed by a blank or a newline.
bool at_mod_operator(const char* p) {
    return (p[0] == 'm' || p[0] == 'M') && (p[1] == 'o' || p[1] == 'O') &&
           (p[2] == 'd' || p[2] == 'D') && (p[3] == ' ' || p[3] == '\t' || p[3] == '\n');
}

// Appends the items of one expression above `base`; with `spans`, also where
// each operand was read.
void read_items(Core& state, size_t base, std::vector<std::pair<int32_t, int32_t>>* spans) {
    std::vector<Item>& items = state.expressions.items;
    const char* b = state.script.buffer.data();
    int32_t& pos = state.script_pos;
    bool operand_seen = false;
    int32_t depth = 0;
    for (;;) {
        skip_blanks(state);
        char c = b[pos];
        if (c == '\0') return;
        if (c == '(' || c == ')') {
            items.push_back({c == '(' ? Kind::Open : Kind::Close, 0, 0});
            depth += c == '(' ? 1 : -1;
            ++pos;
            continue;
        }
        char op = 0;
        int32_t width = 1;
        if (c == '*' || c == '+' || c == '/') {
            op = c;
        } else if (c == '-') {
            if (!operand_seen) {
                // A sign: 0 − operand, so it binds like a subtraction.
                items.push_back({Kind::Operand, 0, 0});
                items.push_back({Kind::Operator, '-', 0});
                if (spans) spans->push_back({-1, -1});
                ++pos;
                continue;
            }
            op = '-';
        } else if (at_mod_operator(b + pos)) {
            op = '%';
            width = 4;
        }
        if (op) {
            if (!operand_seen) malformed(state);
            items.push_back({Kind::Operator, op, 0});
            operand_seen = false;
            pos += width;
            continue;
        }
        if (operand_seen) {
            if (depth != 0) report_error(state, "エラー", msg("式のカッコの対応が間違っています"));
            return;
        }
        // An operator or parenthesis waits for an operand that cannot come.
        if (items.size() > base && !can_start_operand(c)) malformed(state);
        int32_t start = pos;
        int32_t value = read_number(state);
        items.push_back({Kind::Operand, 0, value});
        if (spans) spans->push_back({start, pos});
        operand_seen = true;
    }
}

// Postfix order with two pending slots per parenthesis level: M for '*', '/'
// and mod, A for '+' and '-'. This gives the multiplicative operators
// precedence and groups each level from the left.
void to_postfix(Core& state, const Item* first, const Item* last, std::vector<Item>& postfix) {
    ExpressionState& e = state.expressions;
    postfix.clear();
    e.pending.clear();
    e.pending.push_back(0);  // M of the outer level
    e.pending.push_back(0);  // A of the outer level
    auto emit_operator = [&](char op) { postfix.push_back({Kind::Operator, op, 0}); };
    auto close_level = [&]() {
        char a = e.pending.back();
        if (a) emit_operator(a);
        e.pending.resize(e.pending.size() - 2);
        if (!e.pending.empty() && e.pending[e.pending.size() - 2])
            emit_operator(e.pending[e.pending.size() - 2]);
    };
    for (const Item* i = first; i != last; ++i) {
        const Item item = *i;
        char& m = e.pending[e.pending.size() - 2];
        char& a = e.pending[e.pending.size() - 1];
        switch (item.kind) {
            case Kind::Operand:
                postfix.push_back(item);
                if (m) emit_operator(m);
                break;
            case Kind::Operator:
                if (item.op == '*' || item.op == '/' || item.op == '%') {
                    m = item.op;
                } else {
                    if (a) emit_operator(a);
                    a = item.op;
                    m = 0;
                }
                break;
            case Kind::Open:
                e.pending.push_back(0);
                e.pending.push_back(0);
                break;
            case Kind::Close:
                if (e.pending.size() == 2) malformed(state);
                close_level();
                break;
        }
    }
    // Levels left open reach here only when the expression ran into the end
    // of the script.
    while (!e.pending.empty()) close_level();
}

int32_t apply_operator(Core& state, char op, int32_t a, int32_t b) {
    uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    switch (op) {
        case '+':
            return static_cast<int32_t>(ua + ub);
        case '-':
            return static_cast<int32_t>(ua - ub);
        case '*':
            return static_cast<int32_t>(ua * ub);
        case '/':
            if (b == 0) report_error(state, "０除算エラー", msg("０で除算しました。"));
            // −2147483648 / −1 wraps around like the other operations.
            if (b == -1) return static_cast<int32_t>(0u - ua);
            return a / b;
        default:
            if (b == 0) report_error(state, "０除算エラー", msg("０で剰余演算しました。"));
            if (b == -1) return 0;
            return a % b;
    }
}

int32_t evaluate_postfix(Core& state) {
    ExpressionState& e = state.expressions;
    e.values.clear();
    for (const Item& item : e.postfix) {
        if (item.kind == Kind::Operand) {
            e.values.push_back(item.value);
            continue;
        }
        if (e.values.size() < 2) malformed(state);
        int32_t b = e.values.back();
        e.values.pop_back();
        int32_t a = e.values.back();
        e.values.back() = apply_operator(state, item.op, a, b);
    }
    if (e.values.size() != 1) malformed(state);
    return e.values.back();
}

// Gives the items of one evaluation back, also when an error unwinds it.
struct ItemsMark {
    std::vector<Item>& items;
    size_t base;
    ~ItemsMark() { items.resize(base); }
};

// A `%n` or a literal of up to nine digits (which cannot wrap) at `p`, and
// the blanks after it; moves `p` only when there is one.
bool scan_simple_operand(const char* b, int32_t& p, bool& variable, int32_t& number) {
    int32_t q = p;
    variable = b[q] == '%';
    if (variable) ++q;
    if (b[q] < '0' || b[q] > '9') return false;
    number = 0;
    for (int digits = 0; b[q] >= '0' && b[q] <= '9'; ++q, ++digits) {
        if (digits == 9) return false;
        number = number * 10 + (b[q] - '0');
    }
    while (b[q] == ' ' || b[q] == '\t') ++q;
    p = q;
    return true;
}

// The operator at `p` after an operand, with its width; 0 when there is none.
char binary_operator_at(const char* p, int32_t& width) {
    width = 1;
    if (*p == '*' || *p == '+' || *p == '/' || *p == '-') return *p;
    if (at_mod_operator(p)) {
        width = 4;
        return '%';
    }
    return 0;
}

// Most parameters are one operand, or two joined by one operator: `%n` or
// digits, and then a byte that neither continues the expression nor opens or
// closes a parenthesis. Reads those straight, leaving ScriptPos, the value and
// any error just as the general reading would; says false for anything else,
// having moved nothing.
bool read_simple_expression(Core& state, int32_t& value) {
    if (state.readers.nesting >= MaxNesting || tracing(state)) return false;
    const char* b = state.script.buffer.data();
    int32_t p = state.script_pos;
    while (b[p] == ' ' || b[p] == '\t') ++p;
    bool left_variable = false, right_variable = false;
    int32_t left = 0, right = 0;
    if (!scan_simple_operand(b, p, left_variable, left)) return false;
    int32_t left_end = p, width = 0;
    char op = binary_operator_at(b + p, width);
    if (op) {
        p += width;
        while (b[p] == ' ' || b[p] == '\t') ++p;
        if (!scan_simple_operand(b, p, right_variable, right)) return false;
        int32_t ignored = 0;
        if (binary_operator_at(b + p, ignored)) return false;
    }
    if (b[p] == '(' || b[p] == ')') return false;
    // Each variable is read where the general reading reads it, so that an
    // error reports the same position.
    state.script_pos = left_end;
    value = left_variable ? numeric_variable(state, left) : left;
    if (!op) return true;
    state.script_pos = p;
    int32_t second = right_variable ? numeric_variable(state, right) : right;
    value = apply_operator(state, op, value, second);
    return true;
}

// How the operand read between the bytes of `span` can be had again.
CompiledOperand compile_operand(const Core& state, std::pair<int32_t, int32_t> span, int32_t value) {
    using OperandKind = CompiledOperand::Kind;
    if (span.first < 0) return {OperandKind::Constant, 0};  // the 0 of a sign
    const char* b = state.script.buffer.data();
    int32_t p = span.first;
    char c = b[p];
    // A literal, or a name, which read as a numeric alias of this generation.
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
        return {OperandKind::Constant, value};
    if (c == '%') {
        ++p;
        while (b[p] == ' ' || b[p] == '\t') ++p;
        int32_t number = 0, digits = 0;
        for (; b[p] >= '0' && b[p] <= '9' && digits < 9; ++p, ++digits) number = number * 10 + (b[p] - '0');
        while (b[p] == ' ' || b[p] == '\t') ++p;
        if (digits > 0 && p == span.second && number < VariableCount) return {OperandKind::Variable, number};
    }
    return {OperandKind::Reader, span.first};
}

// Keeps what reading the expression that started at `position` (its items
// above `base`, its operand spans) learnt.
void compile_expression(Core& state, int32_t position, size_t base) {
    ExpressionState& e = state.expressions;
    if (e.operand_spans.size() > MaxCompiledOperands) return;
    std::vector<CompiledOperand> operands;
    std::vector<Item> numbered;  // the items with each operand's index for its value
    for (size_t i = base, k = 0; i < e.items.size(); ++i) {
        Item item = e.items[i];
        if (item.kind == Kind::Operand) {
            operands.push_back(compile_operand(state, e.operand_spans[k], item.value));
            item.value = static_cast<int32_t>(k++);
        }
        numbered.push_back(item);
    }
    std::vector<Item> postfix;
    to_postfix(state, numbered.data(), numbered.data() + numbered.size(), postfix);
    if (e.compiled.empty()) e.compiled.resize(CompiledExpressionSlots);
    CompiledExpression& slot = e.compiled[static_cast<size_t>(position) & (CompiledExpressionSlots - 1)];
    slot.position = position;
    slot.end = state.script_pos;
    slot.generation = state.readers.generation;
    slot.operands.clear();
    slot.postfix.clear();
    if (postfix.size() == 1) {
        slot.shape = CompiledExpression::Shape::Single;
        slot.left = operands[0];
    } else if (postfix.size() == 3 && postfix[2].kind == Kind::Operator) {
        // Two operands and their operator: always the first, then the second.
        slot.shape = CompiledExpression::Shape::Binary;
        slot.left = operands[0];
        slot.right = operands[1];
        slot.op = postfix[2].op;
    } else {
        slot.shape = CompiledExpression::Shape::General;
        slot.operands = std::move(operands);
        slot.postfix = std::move(postfix);
    }
}

// The general reading; with `compile`, what it learns is kept for the
// position it started at.
int32_t evaluate_items(Core& state, bool compile) {
    int32_t position = state.script_pos;
    NestingGuard guard(state);
    ExpressionState& e = state.expressions;
    std::vector<Item>& items = e.items;
    ItemsMark mark{items, items.size()};
    if (compile) e.operand_spans.clear();
    read_items(state, mark.base, compile ? &e.operand_spans : nullptr);
    int32_t value;
    // Most parameters are a single operand.
    if (items.size() == mark.base + 1 && items[mark.base].kind == Kind::Operand) {
        value = items[mark.base].value;
    } else {
        to_postfix(state, items.data() + mark.base, items.data() + items.size(), e.postfix);
        value = evaluate_postfix(state);
    }
    // An error above never gets here, so only what read cleanly is kept.
    if (compile) compile_expression(state, position, mark.base);
    return value;
}

// An operand that is read again each time, as the general reading reads it:
// at its own place, one level deep.
[[gnu::noinline]] int32_t read_operand_again(Core& state, int32_t position) {
    state.script_pos = position;
    NestingGuard guard(state);
    return read_number(state);
}

int32_t operand_value(Core& state, const CompiledOperand& operand) {
    switch (operand.kind) {
        case CompiledOperand::Kind::Constant:
            return operand.value;
        case CompiledOperand::Kind::Variable:
            return state.variables.numeric[operand.value];
        default:
            return read_operand_again(state, operand.value);
    }
}

[[gnu::noinline]] int32_t run_general_expression(Core& state, const CompiledExpression& x) {
    // Every operand is read before any operator is applied, as in the general reading.
    std::array<int32_t, MaxCompiledOperands> values;
    size_t count = x.operands.size();
    for (size_t i = 0; i < count; ++i) values[i] = operand_value(state, x.operands[i]);
    state.script_pos = x.end;
    std::array<int32_t, MaxCompiledOperands> stack;
    size_t depth = 0;
    for (const Item& item : x.postfix) {
        if (item.kind == Kind::Operand) {
            stack[depth++] = values[static_cast<size_t>(item.value)];
            continue;
        }
        int32_t b = stack[--depth];
        stack[depth - 1] = apply_operator(state, item.op, stack[depth - 1], b);
    }
    return stack[0];
}

}  // namespace

const CompiledExpression* compiled_expression_at(const Core& state, int32_t position) {
    const std::vector<CompiledExpression>& table = state.expressions.compiled;
    if (table.empty()) return nullptr;
    const CompiledExpression& slot = table[static_cast<size_t>(position) & (CompiledExpressionSlots - 1)];
    if (slot.position != position || slot.generation != state.readers.generation) return nullptr;
    return &slot;
}

namespace {

// Inlined where a compiled statement runs its expressions.
[[gnu::always_inline]] inline int32_t run_expression(Core& state, const CompiledExpression& x) {
    switch (x.shape) {
        case CompiledExpression::Shape::Single: {
            int32_t value = operand_value(state, x.left);
            state.script_pos = x.end;
            return value;
        }
        case CompiledExpression::Shape::Binary: {
            int32_t a = operand_value(state, x.left);
            int32_t b = operand_value(state, x.right);
            state.script_pos = x.end;
            return apply_operator(state, x.op, a, b);
        }
        default:
            return run_general_expression(state, x);
    }
}

}  // namespace

int32_t run_compiled_expression(Core& state, const CompiledExpression& x) { return run_expression(state, x); }

// Outermost expressions (those a command reads) are compiled at their first
// reading and run from the compiled form afterwards. Inner ones (array
// indices), and every one while the trace is written, are read afresh.
int32_t evaluate_expression(Core& state) {
    if (parses_cacheable(state)) {
        if (const CompiledExpression* x = compiled_expression_at(state, state.script_pos))
            return run_compiled_expression(state, *x);
        return evaluate_items(state, true);
    }
    if (int32_t value; read_simple_expression(state, value)) return value;
    return evaluate_items(state, false);
}

namespace {

enum class Comparison { Equal, NotEqual, Greater, GreaterEqual, Less, LessEqual };

[[noreturn]] void bad_condition(Core& state) {
    report_error(state, "エラー", msg("if条件式が間違っています。"));
}

// The comparison operator at `p` and its width; 0 for none.
int32_t comparison_at(const char* p, Comparison& comparison) {
    char c = p[0], next = c ? p[1] : '\0';
    switch (c) {
        case '=':
            comparison = Comparison::Equal;
            return next == '=' ? 2 : 1;
        case '!':
            comparison = Comparison::NotEqual;
            return next == '=' ? 2 : 0;
        case '<':
            comparison = next == '>'   ? Comparison::NotEqual
                         : next == '=' ? Comparison::LessEqual
                                       : Comparison::Less;
            return next == '>' || next == '=' ? 2 : 1;
        case '>':
            comparison = next == '=' ? Comparison::GreaterEqual : Comparison::Greater;
            return next == '=' ? 2 : 1;
        default:
            return 0;
    }
}

Comparison read_comparison(Core& state) {
    skip_blanks(state);
    Comparison comparison = Comparison::Equal;
    int32_t width = comparison_at(state.script.buffer.data() + state.script_pos, comparison);
    if (width == 0) bad_condition(state);
    state.script_pos += width;
    return comparison;
}

// `order` is negative, zero or positive as the left operand is smaller, equal or greater.
bool holds(Comparison comparison, int order) {
    switch (comparison) {
        case Comparison::Equal:
            return order == 0;
        case Comparison::NotEqual:
            return order != 0;
        case Comparison::Greater:
            return order > 0;
        case Comparison::GreaterEqual:
            return order >= 0;
        case Comparison::Less:
            return order < 0;
        case Comparison::LessEqual:
            return order <= 0;
    }
    return false;
}

bool compare_values(Comparison comparison, int32_t left, int32_t right) {
    return holds(comparison, left < right ? -1 : left > right ? 1 : 0);
}

// Byte-wise over unsigned bytes; a prefix is the smaller string.
int compare_strings(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    int order = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (order != 0) return order;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool read_log_condition(Core& state, bool file_log) {
    std::string token = read_token(state);
    if (token != (file_log ? "fchk" : "lchk")) bad_condition(state);
    if (state.interpreter.phase == Phase::Define)
        report_error(state, "エラー",
                     msg(file_log ? "fchk条件式は、定義ブロックでは使えません。"
                                  : "lchk条件式は、定義ブロックでは使えません。"));
    if (file_log) return namelog_contains(state.file_log, read_string(state));
    return namelog_contains(state.label_log, read_label(state));
}

bool read_condition(Core& state) {
    skip_blanks(state);
    char c = current_byte(state);
    if (c == 'f' || c == 'l') return read_log_condition(state, c == 'f');
    if (c == '"' || c == '$') {
        std::string left = read_string(state);
        Comparison comparison = read_comparison(state);
        std::string right = read_string(state);
        return holds(comparison, compare_strings(left, right));
    }
    int32_t left = evaluate_expression(state);
    Comparison comparison = read_comparison(state);
    int32_t right = evaluate_expression(state);
    return compare_values(comparison, left, right);
}

void skip_rest_of_line(Core& state) {
    const char* b = state.script.buffer.data();
    int32_t pos = state.script_pos;
    const void* nl = std::memchr(b + pos, '\n', static_cast<size_t>(state.script.length - pos));
    state.script_pos =
        nl ? static_cast<int32_t>(static_cast<const char*>(nl) - b) + 1 : state.script.length;
}

// if runs the rest of the line when every condition holds, notif when none
// does; both stop reading conditions at the first one that decides.
void run_conditional(Core& state, bool run_when) {
    for (;;) {
        bool result = read_condition(state);
        const char* b = state.script.buffer.data();
        int32_t& pos = state.script_pos;
        if (b[pos] == '&') {
            pos += b[pos + 1] == '&' ? 2 : 1;
            if (result != run_when) return skip_rest_of_line(state);
            continue;
        }
        if (result != run_when) skip_rest_of_line(state);
        return;
    }
}

void cmd_if(Core& state) {
    run_conditional(state, true);
}
void cmd_notif(Core& state) {
    run_conditional(state, false);
}

// Compiled if and notif: up to four conditions, each two compiled
// expressions or two string operands and a comparison; `value` says whether
// the line runs when they hold (if) or when they do not (notif).
constexpr int32_t MaxCompiledConditions = 4;
// Marks a string comparison in a condition's code; its operands are string
// variable numbers, or -1 for the form's one literal.
constexpr uint8_t StringCondition = 0x80;

bool run_compiled_conditional(Core& state, const StatementForm& form) {
    bool run_when = form.value != 0;
    if (form.number == 1 && !(form.code[0] & StringCondition)) {
        const CompiledExpression* left = compiled_expression_at(state, form.at[0]);
        const CompiledExpression* right = compiled_expression_at(state, form.at[1]);
        if (!left || !right) return false;
        int32_t a = run_expression(state, *left);
        int32_t b = run_expression(state, *right);
        if (compare_values(static_cast<Comparison>(form.code[0]), a, b) != run_when) skip_rest_of_line(state);
        return true;
    }
    std::array<const CompiledExpression*, 2 * MaxCompiledConditions> operands{};
    for (int32_t i = 0; i < 2 * form.number; ++i)
        if (!(form.code[i / 2] & StringCondition) && !(operands[i] = compiled_expression_at(state, form.at[i])))
            return false;
    for (int32_t i = 0; i < form.number; ++i) {
        bool result;
        if (form.code[i] & StringCondition) {
            Comparison comparison = static_cast<Comparison>(form.code[i] & ~StringCondition);
            result = holds(comparison, compare_strings(string_operand(state, form.at[2 * i], form.text),
                                                       string_operand(state, form.at[2 * i + 1], form.text)));
        } else {
            int32_t left = run_expression(state, *operands[2 * i]);
            int32_t right = run_expression(state, *operands[2 * i + 1]);
            result = compare_values(static_cast<Comparison>(form.code[i]), left, right);
        }
        // The rest of the line is the same from anywhere on it: a condition
        // holds no line break.
        if (result != run_when) {
            skip_rest_of_line(state);
            return true;
        }
    }
    state.script_pos = form.end;
    return true;
}

// `$n` or a quoted string, kept in `operand` as for string_operand; one literal per form.
bool scan_condition_string(const Core& state, int32_t& p, StatementForm& form, int32_t& operand,
                           bool& literal_taken) {
    StatementForm scanned;
    if (!scan_string(state, p, scanned)) return false;
    operand = scanned.source;
    if (operand >= 0) return true;
    if (literal_taken) return false;
    literal_taken = true;
    form.text = std::move(scanned.text);
    return true;
}

bool compile_conditional(Core& state, int32_t p, StatementForm& form, bool run_when) {
    const char* b = state.script.buffer.data();
    bool literal_taken = false;
    for (int32_t n = 0;; ++n) {
        if (n == MaxCompiledConditions) return false;
        while (b[p] == ' ' || b[p] == '\t') ++p;
        // Log tests are read by the handler.
        if (b[p] == 'f' || b[p] == 'l') return false;
        Comparison comparison = Comparison::Equal;
        if (b[p] == '"' || b[p] == '$') {
            if (!scan_condition_string(state, p, form, form.at[2 * n], literal_taken)) return false;
            int32_t width = comparison_at(b + p, comparison);
            if (width == 0) return false;
            p += width;
            if (!scan_condition_string(state, p, form, form.at[2 * n + 1], literal_taken)) return false;
            form.code[n] = static_cast<uint8_t>(static_cast<uint8_t>(comparison) | StringCondition);
        } else {
            if (!scan_expression(state, p, form.at[2 * n])) return false;
            while (b[p] == ' ' || b[p] == '\t') ++p;
            int32_t width = comparison_at(b + p, comparison);
            if (width == 0) return false;
            p += width;
            if (!scan_expression(state, p, form.at[2 * n + 1])) return false;
            form.code[n] = static_cast<uint8_t>(comparison);
        }
        if (b[p] == '&') {
            p += b[p + 1] == '&' ? 2 : 1;
            continue;
        }
        form.number = n + 1;
        break;
    }
    form.end = p;
    form.value = run_when ? 1 : 0;
    form.run = run_compiled_conditional;
    return true;
}

bool compile_if(Core& state, int32_t p, StatementForm& form) { return compile_conditional(state, p, form, true); }
bool compile_notif(Core& state, int32_t p, StatementForm& form) {
    return compile_conditional(state, p, form, false);
}

void cmd_cmp(Core& state) {
    if (!take_byte(state, '%'))
        report_error(state, "構文エラー", msg("cmpの第一引数は数字変数です。"));
    int32_t number = read_number(state);
    expect_comma(state);
    std::string a = read_string(state);
    expect_comma(state);
    std::string b = read_string(state);
    int order = compare_strings(a, b);
    set_numeric_variable(state, number, order < 0 ? -1 : order > 0 ? 1 : 0);
}

// `%n,string,string` where at most one string is quoted: the form keeps one
// text, so the first operand is in source/text and the second in value (a
// variable), or, when the first is the variable, in text with code[0] = 1.
bool run_cmp(Core& state, const StatementForm& form) {
    std::string_view a, b;
    if (form.code[0] == 1) {
        a = string_operand(state, form.source, form.text);
        b = form.text;
    } else {
        a = string_parameter(state, form);
        b = string_operand(state, form.value, form.text);
    }
    int order = compare_strings(a, b);
    set_numeric_variable(state, form.number, order < 0 ? -1 : order > 0 ? 1 : 0);
    state.script_pos = form.end;
    return true;
}

bool compile_cmp(Core& state, int32_t p, StatementForm& form) {
    StatementForm second;
    if (!scan_variable(state, p, '%', form.number) || !scan_comma(state, p) || !scan_string(state, p, form) ||
        !scan_comma(state, p) || !scan_string(state, p, second))
        return false;
    if (second.source >= 0) {
        form.value = second.source;
    } else if (form.source >= 0) {
        form.text = std::move(second.text);
        form.code[0] = 1;
    } else {
        return false;  // two quoted strings: rare enough to read each time
    }
    form.end = p;
    form.run = run_cmp;
    return true;
}

}  // namespace

std::span<const CommandDecl> condition_commands() {
    static constexpr CommandDecl commands[] = {
        {"cmp", CommandPhase::Common, on<cmd_cmp>, compiled<compile_cmp>},
        {"if", CommandPhase::Common, on<cmd_if>, compiled<compile_if>},
        {"notif", CommandPhase::Common, on<cmd_notif>, compiled<compile_notif>},
    };
    return commands;
}

}  // namespace kaleid
