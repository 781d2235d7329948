/*
 * Parses parameters straight from the script buffer, with script_pos as the shared cursor that
 * moves on as text is consumed. read_number and read_string choose a form by the first byte after
 * the blanks and fall back to a name, which read_token lower-cases and an alias lookup resolves.
 * Variables, array elements and two-way choices read their parts through further reader calls,
 * with NestingGuard bounding the depth of the last two. Text that fits no form goes to
 * report_error.
 */
#include "engine/readers.h"

#include <array>

#include "engine/core.h"
#include "engine/errors.h"
#include "engine/labels.h"
#include "engine/trace.h"
#include "engine/variables.h"

namespace kaleid {

void forget_parses(Core& state) {
    ++state.readers.generation;
}

char current_byte(const Core& state) {
    return state.script.buffer[state.script_pos];
}

// On a mismatch the blanks stay skipped; only the byte itself is left for the next reader.
bool take_byte(Core& state, char c) {
    skip_blanks(state);
    if (current_byte(state) != c) return false;
    ++state.script_pos;
    return true;
}

// Needs no length check: the NUL after the script's text is no blank and stops the loop.
void skip_blanks(Core& state) {
    const char* b = state.script.buffer.data();
    int32_t& pos = state.script_pos;
    while (b[pos] == ' ' || b[pos] == '\t') ++pos;
}

void expect_comma(Core& state) {
    skip_blanks(state);
    if (current_byte(state) != ',')
        report_error(state, "構文エラー", msg("コンマが必要なところにコンマが有りません。"));
    ++state.script_pos;
    skip_blanks(state);
}

int32_t read_number_after_comma(Core& state) {
    expect_comma(state);
    return read_number(state);
}

namespace {

// Lower-cased name bytes: letters and '_' may start a token, digits follow.
enum : uint8_t { NotName = 0, NameStart = 1, NameFollow = 2 };

constexpr std::array<uint8_t, 256> name_classes = [] {
    std::array<uint8_t, 256> classes{};
    // Subtracting 32 gives the capital letter. Bytes the table leaves at NotName, such as those
    // from 0x80 up, end a token.
    for (int c = 'a'; c <= 'z'; ++c) classes[c] = classes[c - 32] = NameStart | NameFollow;
    classes['_'] = NameStart | NameFollow;
    for (int c = '0'; c <= '9'; ++c) classes[c] = NameFollow;
    return classes;
}();

uint8_t name_class(char c) {
    // char may be signed; without the cast a byte from 0x80 up would become a negative index.
    return name_classes[static_cast<unsigned char>(c)];
}

void lower_in_place(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
}

}  // namespace

std::string read_token(Core& state) {
    skip_blanks(state);
    const char* b = state.script.buffer.data();
    int32_t& pos = state.script_pos;
    int32_t start = pos, end = pos;
    if (name_class(b[end]) & NameStart) {
        ++end;
        while (name_class(b[end]) & NameFollow) {
            // Reached only when another name byte follows, so a token of exactly 254 bytes is
            // accepted and the 255th byte is the error.
            if (end - start == MaxToken) {
                pos = end + 1;
                std::string so_far(b + start, static_cast<size_t>(MaxToken + 1));
                lower_in_place(so_far);
                report_error(state, "命令エラー", msg("長すぎるトークンです:%s", {so_far}));
            }
            ++end;
        }
    }
    // When the first byte cannot start a name, end still equals start: the token is empty and only
    // blanks have been passed.
    std::string token(b + start, static_cast<size_t>(end - start));
    lower_in_place(token);
    pos = end;
    skip_blanks(state);
    return token;
}

NestingGuard::NestingGuard(Core& state) : state_(state) {
    if (++state.readers.nesting > MaxNesting) {
        // A constructor left by an exception gets no destructor call, so the count is taken back
        // here before the error is reported.
        --state.readers.nesting;
        report_error(state, "構文エラー", msg("入れ子が深すぎます。"));
    }
}

NestingGuard::~NestingGuard() {
    --state_.readers.nesting;
}

namespace {

int32_t read_number_operand(Core& state);

}  // namespace

int32_t read_number(Core& state) {
    // A chain %%…%n reads one number and then looks it up once per '%', so
    // that a long chain costs no stack.
    const char* b = state.script.buffer.data();
    // A reference, so steps made here and those made by skip_blanks move the same cursor.
    int32_t& pos = state.script_pos;
    // A short unsigned literal, the usual variable number, cannot wrap.
    for (int32_t p = pos, value = 0, digits = 0;; ++p, ++digits) {
        char c = b[p];
        if (c >= '0' && c <= '9' && digits < 9) {
            value = value * 10 + (c - '0');
            continue;
        }
        // No digit at all, or a tenth one, leaves pos untouched, and the general path below reads
        // the parameter again from its start.
        if (digits == 0 || (c >= '0' && c <= '9')) break;
        pos = p;
        skip_blanks(state);
        return value;
    }
    int32_t lookups = 0;
    for (;;) {
        skip_blanks(state);
        if (b[pos] != '%') break;
        ++pos;
        ++lookups;
    }
    int32_t value = read_number_operand(state);
    // For %%5 with variable 5 holding 7, the first turn gives 7 and the second gives the content
    // of variable 7.
    for (; lookups > 0; --lookups) {
        int32_t number = value;
        skip_blanks(state);
        value = numeric_variable(state, number);
        if (tracing(state))
            trace_line(state,
                       msg("数字変数%%%dへアクセス：値%d", {int64_t{number}, int64_t{value}}));
    }
    return value;
}

namespace {

// A number that does not start with '%' (blanks already skipped).
int32_t read_number_operand(Core& state) {
    const char* b = state.script.buffer.data();
    int32_t& pos = state.script_pos;
    char c = b[pos];
    if (c == '?') {
        ++pos;
        // Lives until the value is returned, so arrays used inside the element's own index add to
        // the depth.
        NestingGuard guard(state);
        ArrayElement element = read_array_element(state);
        int32_t value = array_get(state, element);
        if (tracing(state))
            trace_line(state, msg("配列変数?%dへアクセス：値%d",
                                  {int64_t{element.array}, int64_t{value}}));
        return value;
    }
    bool negative = c == '-';
    bool signed_literal = c == '-' || c == '+';
    if (signed_literal) c = b[++pos];
    // A sign is enough to enter here: with no digit directly after it, the loop does not run and
    // the result is 0.
    if ((c >= '0' && c <= '9') || signed_literal) {
        // Accumulated with wrap-around, as a 32-bit register would.
        uint32_t value = 0;
        int32_t start = pos;
        while (b[pos] >= '0' && b[pos] <= '9') {
            // Eighteen digits pass and a nineteenth is the error. Leading zeros count as digits.
            if (pos - start == MaxLiteralDigits)
                report_error(state, "構文エラー",
                             msg("数字が長すぎます。:%s",
                                 {std::string_view(b + start, MaxLiteralDigits + 1)}));
            value = value * 10u + static_cast<uint32_t>(b[pos] - '0');
            ++pos;
        }
        skip_blanks(state);
        // Negated while unsigned, where wrapping is defined: -2147483648 comes out right, and
        // 4294967297 without a sign has already wrapped to 1.
        if (negative) value = 0u - value;
        return static_cast<int32_t>(value);
    }
    std::string token = read_token(state);
    if (std::optional<int32_t> alias = numeric_alias(state, token)) {
        skip_blanks(state);
        if (tracing(state))
            trace_line(state, msg("エイリアス%sへアクセス：値%d", {token, int64_t{*alias}}));
        return *alias;
    }
    report_error(state, "構文エラー", msg("数字がくるべきところに数字がありません。"));
}

// Chooses between the two strings after a file or label test.
std::string read_choice(Core& state, bool first) {
    // Both strings are read whichever is wanted, since the cursor must end up behind the second
    // one. Separate statements fix the order.
    std::string a = read_string(state);
    std::string b = read_string(state);
    return first ? a : b;
}

}  // namespace

std::string read_string(Core& state) {
    skip_blanks(state);
    const char* b = state.script.buffer.data();
    int32_t& pos = state.script_pos;
    char c = b[pos];
    if (c == '(' || c == '[') {
        ++pos;
        // Stays in force through read_choice below, so a test nested in either of the two strings
        // counts towards the depth as well.
        NestingGuard guard(state);
        // Round brackets hold a file name, itself any string parameter, and are looked up in the
        // file log; square brackets hold a label for the label log.
        std::string name = c == '(' ? read_string(state) : read_label(state);
        if (b[pos] != (c == '(' ? ')' : ']'))
            report_error(state, "エラー",
                         msg("ファイル文字列指定は(\"ファイル名\")という形式です。"));
        ++pos;
        bool known = c == '(' ? namelog_contains(state.file_log, name)
                              : namelog_contains(state.label_log, name);
        return read_choice(state, known);
    }
    if (c == '$') {
        ++pos;
        int32_t number = read_number(state);
        skip_blanks(state);
        // Only a reference to the variable; the returns below copy the text out.
        const std::string& value = string_variable(state, number);
        if (tracing(state))
            trace_line(state, msg("文字列変数$%dへアクセス：値\"%s\"", {int64_t{number}, value}));
        // Results fit the readers' 512-byte buffers; longer variables are cut there.
        if (value.size() > ParameterBufferSize - 1) return value.substr(0, ParameterBufferSize - 1);
        return value;
    }
    if (c == '"') {
        int32_t start = ++pos;
        // Bytes are taken as they stand, with no escapes. The second byte of a Shift_JIS character
        // is 0x40 or higher, so it cannot be mistaken for the closing quote or a newline.
        while (b[pos] != '"') {
            // The buffer ends in a newline before its NUL, so both end an unclosed string.
            if (b[pos] == '\n' || b[pos] == '\0')
                report_error(state, "構文エラー", msg("文字列中に改行が有ります。"));
            // The closing quote is tested first, so 510 bytes pass and the 511th is the error.
            if (pos - start == MaxQuotedString)
                report_error(state, "構文エラー",
                             msg("文字列が長すぎます。:%s",
                                 {std::string_view(b + start, MaxQuotedString + 1)}));
            ++pos;
        }
        std::string text(b + start, static_cast<size_t>(pos - start));
        ++pos;
        skip_blanks(state);
        return text;
    }
    std::string token = read_token(state);
    if (const std::string* alias = string_alias(state, token)) {
        skip_blanks(state);
        return *alias;
    }
    report_error(state, "構文エラー", msg("文字列が来るべきところに文字列がありません。"));
}

// Each digit shifts the earlier ones up by four bits, so 0a10ff gives 0x0A10FF. Either letter case
// works, and a text that ends early fails at its NUL, before anything beyond is read.
int32_t read_color(Core& state) {
    const char* b = state.script.buffer.data() + state.script_pos;
    int32_t value = 0;
    for (int i = 0; i < 6; ++i) {
        char c = b[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            report_error(state, "構文エラー",
                         msg("カラー指定が間違っています。HTMLと同じ形式（例：#"
                             "75fe1b）で指定してください。"));
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace kaleid
