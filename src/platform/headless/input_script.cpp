/*
 * Turns the text of an input file into timed events and a list of message box answers. The text is
 * cut into lines, each stripped of its comment and read word by word from the left. A line adds
 * its event or answer only once it has been checked, and the first bad line ends the parse with
 * its number and reason. The events are sorted by time at the end, because the backend delivers
 * them with an index that only moves forward.
 */
#include "platform/headless/input_script.h"

#include <algorithm>
#include <charconv>

#include "platform/keys.h"

namespace kaleid {
namespace {

// A reading position in one line. Words are views into the caller's text, so they are valid only
// as long as that text is.
struct Words {
    std::string_view rest;

    // Next blank-separated word; a double-quoted word keeps its blanks.
    bool next(std::string_view& word, bool& quoted) {
        size_t i = 0;
        while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
        rest.remove_prefix(i);
        if (rest.empty()) return false;
        quoted = rest[0] == '"';
        if (quoted) {
            // There is no escape character: the word ends at the next quote. With "a b" the
            // closing quote is at 4, so the word is the 3 characters from 1. A quote that is never
            // closed gives no word.
            size_t end = rest.find('"', 1);
            if (end == std::string_view::npos) return false;
            word = rest.substr(1, end - 1);
            rest.remove_prefix(end + 1);
            return true;
        }
        size_t end = 0;
        while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
        word = rest.substr(0, end);
        rest.remove_prefix(end);
        return true;
    }
    // For places that need a bare word: a quoted one is refused.
    bool next(std::string_view& word) {
        bool quoted;
        return next(word, quoted) && !quoted;
    }
    bool empty() {
        std::string_view w;
        Words copy = *this;
        return !copy.next(w);
    }
};

// The whole word has to be the number. In "12x" reading stops at the x and the word is refused, as
// is a value too large for T.
template <typename T>
bool parse_int(std::string_view s, T& value) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parse_line(std::string_view line, InputScript& out, std::string& why) {
    Words words{line};
    std::string_view word;
    if (!words.next(word)) return true;  // blank line
    if (word == "answer") {
        std::string_view a;
        // The comma expression stores the message and yields false, so a failure is reported and
        // returned in one statement.
        if (!words.next(a) || !words.empty()) return why = "answer takes one of yes, no, ok, cancel", false;
        if (a == "yes") out.answers.push_back(InputAnswer::Yes);
        else if (a == "no") out.answers.push_back(InputAnswer::No);
        else if (a == "ok") out.answers.push_back(InputAnswer::Ok);
        else if (a == "cancel") out.answers.push_back(InputAnswer::Cancel);
        else return why = "answer takes one of yes, no, ok, cancel", false;
        return true;
    }
    if (word != "at") return why = "a line starts with 'at' or 'answer'", false;
    InputEvent event;
    std::string_view time;
    if (!words.next(time) || !parse_int(time, event.time_ms) || event.time_ms < 0)
        return why = "'at' needs a time in milliseconds", false;
    std::string_view verb;
    if (!words.next(verb)) return why = "an event is missing after the time", false;

    // Having no words left is fine and leaves has_position false, so the event happens where the
    // pointer is. A single number is an error.
    auto optional_position = [&]() -> bool {
        if (words.empty()) return true;
        std::string_view xs, ys;
        if (!words.next(xs) || !words.next(ys) || !parse_int(xs, event.x) || !parse_int(ys, event.y))
            return why = "a position is two whole numbers X Y", false;
        event.has_position = true;
        return true;
    };
    auto key_name = [&]() -> bool {
        std::string_view name;
        if (!words.next(name)) return why = "a key name is missing", false;
        std::optional<int32_t> code = vk::key_from_name(name);
        if (!code) return why = "unknown key name '" + std::string(name) + "'", false;
        event.key = *code;
        return true;
    };

    if (verb == "click" || verb == "rclick" || verb == "press" || verb == "release") {
        event.kind = verb == "click"    ? InputEventKind::Click
                     : verb == "rclick" ? InputEventKind::RightClick
                     : verb == "press"  ? InputEventKind::Press
                                        : InputEventKind::Release;
        if (!optional_position()) return false;
    } else if (verb == "move") {
        event.kind = InputEventKind::Move;
        if (!optional_position()) return false;
        if (!event.has_position) return why = "move needs X Y", false;
    } else if (verb == "key" || verb == "down" || verb == "up") {
        event.kind = verb == "key" ? InputEventKind::Key : verb == "down" ? InputEventKind::KeyDown : InputEventKind::KeyUp;
        if (!key_name()) return false;
    } else if (verb == "wheel") {
        std::string_view dir;
        if (!words.next(dir) || (dir != "up" && dir != "down")) return why = "wheel takes up or down", false;
        event.kind = InputEventKind::Wheel;
        event.key = dir == "up" ? 120 : -120;
    } else if (verb == "text") {
        std::string_view text;
        bool quoted = false;
        // The quotes are required so that blanks and '#' can be part of the text. An empty pair is
        // accepted and types nothing.
        if (!words.next(text, quoted) || !quoted) return why = "text takes a double-quoted string", false;
        event.kind = InputEventKind::Text;
        event.text = std::string(text);
    } else if (verb == "close") {
        event.kind = InputEventKind::Close;
    } else if (verb == "menu") {
        std::string_view id;
        if (!words.next(id) || !parse_int(id, event.key) || event.key < 0)
            return why = "menu takes a command identifier", false;
        event.kind = InputEventKind::Menu;
    } else {
        return why = "unknown event '" + std::string(verb) + "'", false;
    }
    if (!words.empty()) return why = "unexpected words at the end of the line", false;
    // Added last, so a line that fails leaves no half-filled event behind.
    out.events.push_back(std::move(event));
    return true;
}

}  // namespace

bool parse_input_script(std::string_view text, InputScript& out, std::string& error) {
    // Old contents are dropped first. After a failure `out` holds the lines before the bad one,
    // not yet sorted.
    out = InputScript{};
    int line_number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline; the rest of the text is then taken whole and the
        // loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++line_number;
        // Files with Windows line endings would otherwise carry the '\r' into the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // '#' starts a comment, but not inside a quoted text.
        bool in_quote = false;
        // For the line: at 5 text "#1" # note, the first '#' is inside quotes and stays, and the
        // line is cut at the second.
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') in_quote = !in_quote;
            if (line[i] == '#' && !in_quote) {
                line = line.substr(0, i);
                break;
            }
        }
        std::string why;
        if (!parse_line(line, out, why)) {
            // Blank and comment lines are counted too, so the number matches what an editor shows.
            error = "input line " + std::to_string(line_number) + ": " + why;
            return false;
        }
    }
    // The sort must be stable: a "down" and an "up" written for the same millisecond would
    // otherwise be free to swap.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time_ms < b.time_ms; });
    return true;
}

}  // namespace kaleid
