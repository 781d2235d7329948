// The single error path. The engine speaks Shift_JIS internally, so every
// message is built from a UTF-8 literal turned into Shift_JIS here, with the
// script's own bytes inserted unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace kaleid {

struct Core;

// Text in the script's code page; made only by msg(), so that a UTF-8 literal
// cannot reach a Shift_JIS consumer by mistake.
struct SjisText {
    std::string bytes;
};

using MessageArg = std::variant<std::string_view, int64_t>;

// Converts a UTF-8 literal once and keeps it.
const std::string& sjis_literal(std::string_view utf8);
SjisText msg(std::string_view utf8);
// "%s" takes a byte-string argument as it is, "%d" a number, "%%" is '%'.
SjisText msg(std::string_view utf8_format, std::initializer_list<MessageArg> args);

// What reaches the top level: the title and the composed report, both in Shift_JIS.
struct ScriptError {
    std::string title;
    std::string text;
};

// Composes the report (message, location line, context) and ends the run; it
// never returns to its caller.
[[noreturn]] void report_error(Core& state, std::string_view title_utf8, const SjisText& message);

// The end-of-script error: reported at the last line the script holds.
[[noreturn]] void report_end_of_script(Core& state);

// The report's text for a message at the current ScriptPos.
std::string compose_error_text(Core& state, std::string_view message_sjis);

// Runs `body`; a file too large to read whole, or memory running out, ends it
// as a script error at the current position (thrown as ScriptError) rather
// than escaping as a failure of the program itself.
void run_with_resource_errors(Core& state, const std::function<void()>& body);

// Longest context the report keeps; longer ones are cut at a line or
// character boundary so the box stays readable.
constexpr size_t ErrorContextLimit = 2000;

}  // namespace kaleid
