// Numeric expressions and the conditions of if and notif.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace kaleid {

struct Core;
struct CommandDecl;

struct ExpressionItem {
    enum class Kind : uint8_t { Operand, Operator, Open, Close };
    Kind kind = Kind::Operand;
    char op = 0;  // '+', '-', '*', '/', or '%' for mod
    int32_t value = 0;
};

// How a compiled expression gets one operand's value again.
struct CompiledOperand {
    enum class Kind : uint8_t {
        Constant,  // a literal or a numeric alias
        Variable,  // %n with a fixed n, already known to be in range
        Reader,    // anything else (%%n, ?n[…]): read_number at `value`
    };
    Kind kind = Kind::Constant;
    int32_t value = 0;
};

// What evaluating the expression at one position learnt: its operands in
// reading order, the postfix order of its operators, and where it ends. The
// common shapes (one operand; two and an operator) skip the postfix walk.
struct CompiledExpression {
    enum class Shape : uint8_t { Single, Binary, General };
    int32_t position = -1;  // where evaluate_expression was called; -1 for an empty slot
    int32_t end = 0;        // ScriptPos after the expression
    uint64_t generation = 0;
    Shape shape = Shape::Single;
    char op = 0;  // of a Binary shape
    CompiledOperand left, right;
    std::vector<CompiledOperand> operands;  // General: all of them
    std::vector<ExpressionItem> postfix;    // General: an Operand's value is its operand's index
};

// Direct-mapped by position, allocated at the first compiled expression; a
// clash only costs reading the expression again.
constexpr size_t CompiledExpressionSlots = 8192;
// Longer expressions are read afresh each time.
constexpr size_t MaxCompiledOperands = 64;

// Scratch lists reused by every evaluation, so that the hot path does not
// allocate. Item lists nest (an array index inside an expression is an
// expression): each evaluation works above the items of the one it is in.
struct ExpressionState {
    std::vector<ExpressionItem> items;
    std::vector<ExpressionItem> postfix;
    std::vector<int32_t> values;
    std::vector<char> pending;  // per parenthesis level: its '*' and '+' slots
    // Where each operand of the outermost expression being read starts and
    // ends (start -1 for the 0 of a sign), while it is being compiled.
    std::vector<std::pair<int32_t, int32_t>> operand_spans;
    std::vector<CompiledExpression> compiled;
};

// An expression parameter at ScriptPos: the value, with the blanks after it skipped.
int32_t evaluate_expression(Core& state);

// The compiled form of the expression at `position`, when one of this
// generation is kept; used where a command's parameters are cached too.
const CompiledExpression* compiled_expression_at(const Core& state, int32_t position);
// Evaluates a compiled expression as evaluate_expression would at its
// position, leaving ScriptPos at its end.
int32_t run_compiled_expression(Core& state, const CompiledExpression& expression);

std::span<const CommandDecl> condition_commands();

}  // namespace kaleid
