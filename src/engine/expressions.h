// Numeric expressions and the conditions of if and notif.
#pragma once

#include <cstdint>
#include <vector>

namespace kaleid {

struct EngineState;
struct CommandTable;

struct ExpressionItem {
    enum class Kind : uint8_t { Operand, Operator, Open, Close };
    Kind kind = Kind::Operand;
    char op = 0;  // '+', '-', '*', '/', or '%' for mod
    int32_t value = 0;
};

// Scratch lists reused by every evaluation, so that the hot path does not
// allocate. Item lists nest (an array index inside an expression is an
// expression): each evaluation works above the items of the one it is in.
struct ExpressionState {
    std::vector<ExpressionItem> items;
    std::vector<ExpressionItem> postfix;
    std::vector<int32_t> values;
    std::vector<char> pending;  // per parenthesis level: its '*' and '+' slots
};

// An expression parameter at ScriptPos: the value, with the blanks after it skipped.
int32_t evaluate_expression(EngineState& state);

void bind_condition_commands(CommandTable& table);

}  // namespace kaleid
