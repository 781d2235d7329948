// The parameter readers: every command reads its parameters with these,
// straight from the script buffer at ScriptPos, left to right.
#pragma once

#include <cstdint>
#include <string>

namespace kaleid {

struct Core;

struct ReaderState {
    int32_t nesting = 0;  // readers and expressions inside one another
    // What readers learnt about a position (a compiled expression, a command's
    // parameters) is kept with the generation it was learnt in. The generation
    // moves on whenever a position may mean something else: the script is
    // loaded or rewritten, an alias or a user command is defined.
    uint64_t generation = 1;
    // Off: every parameter is read afresh; tests compare both ways.
    bool cache_parses = true;
};

// Makes everything learnt about script positions stale.
void forget_parses(Core& state);

// Readers that call themselves for a part of their parameter count their
// depth, so that a pathological line ends in an error instead of exhausting
// the stack.
class NestingGuard {
  public:
    explicit NestingGuard(Core& state);
    ~NestingGuard();
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

  private:
    Core& state_;
};

void skip_blanks(Core& state);
void expect_comma(Core& state);
// Lower-cased name of letters, '_' and (after the first byte) digits; may be empty.
std::string read_token(Core& state);
int32_t read_number(Core& state);
// The comma before a number parameter, then the number.
int32_t read_number_after_comma(Core& state);
// Shift_JIS bytes of a string parameter.
std::string read_string(Core& state);
// The six hex digits at ScriptPos as 0xRRGGBB; does not move ScriptPos.
int32_t read_color(Core& state);

// The byte at ScriptPos.
char current_byte(const Core& state);
// Skips blanks; steps over the byte when it is `c` and says whether it was.
// Commands check the '%', '$' or '?' of their destination with it.
bool take_byte(Core& state, char c);

// Longest quoted string, and the buffer size the readers' results fit.
constexpr int32_t MaxQuotedString = 510;
constexpr int32_t MaxToken = 254;
constexpr int32_t MaxLiteralDigits = 18;
constexpr size_t ParameterBufferSize = 512;
constexpr int32_t MaxNesting = 200;

}  // namespace kaleid
