// kaleid-check: reads a game the way the engine loads it and reports every
// problem it can find without playing, in the compiler style
// "FILE:LINE: error|warning: message". It shares the engine's loader, label
// reader, token reader and command table, so that what it calls a command or
// a label is what the engine would.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "archive/floor.h"
#include "archive/resources.h"
#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/labels.h"
#include "engine/readers.h"
#include "engine/script.h"
#include "platform/text_codec.h"
#include "shell/game_commands.h"

namespace kaleid {
namespace {

const char* usage_text() {
    return "usage: kaleid-check [GAME_DIR]\n"
           "Reads the game's script as the engine loads it and reports, in the form\n"
           "FILE:LINE: error|warning: message, every unknown command, command outside\n"
           "its phase, jump, call or choice to a missing label, duplicate label, and\n"
           "picture or sound named by a literal string that exists neither loose nor\n"
           "in the archives; labels nothing reaches and lines after an end, return or\n"
           "goto that nothing reaches are warnings.\n"
           "Exit status: 0 no errors, 1 errors found, 2 a bad command line or a\n"
           "directory without a script.\n";
}

// One finding. The position is a byte offset into the loaded script. It becomes a file and line
// only when check_game prints it, so sorting by it gives script order.
struct Problem {
    int32_t position = 0;
    bool error = true;
    std::string text;  // UTF-8
};

// One command statement as the walk found it.
struct Statement {
    int32_t start = 0;           // the token's first byte
    int32_t parameters = 0;      // after the token
    int32_t end = 0;             // the ':' or newline that ends it
    std::string token;           // lower-case
    // Set when an if or notif opened earlier on the same line. The if statement itself doesn't
    // carry it.
    bool conditional = false;    // inside an if or notif
    // The names this statement added to Walk::refs, kept here so define_phase_statements can
    // follow them.
    std::vector<std::string> targets;  // labels it names
};

struct LabelRef {
    // The place the engine would report, from report_position, not the place where the name is
    // written.
    int32_t position = 0;
    std::string name;  // lower-case, without '*'
};

struct Walk {
    std::vector<Statement> statements;
    std::vector<LabelRef> refs;
    // emplace fills this, so a label defined twice keeps its first position.
    std::map<std::string, int32_t> labels;  // name → position of its '*'
    // First definitions only, in file order. The entry after a label is therefore the one its
    // block runs on into.
    std::vector<std::pair<int32_t, std::string>> label_order;
    // Positions of every line the walk met, label lines marked.
    std::vector<std::pair<int32_t, bool>> items;  // position, is a label
};

struct Checker {
    // The engine's readers work on this state and move its script_pos. Code here sets script_pos
    // before each reader call and doesn't expect it to keep its value between calls.
    ArchiveFloor state;
    std::vector<Problem> problems;

    void report(int32_t position, bool error, const std::string& text) { problems.push_back({position, error, text}); }
    const char* b() const { return state.script.buffer.data(); }
};

// The engine's messages are CP932 bytes, while Problem::text and everything printed is UTF-8.
std::string japanese(const SjisText& text) { return cp932_to_utf8(text.bytes); }

// Plain ASCII ranges, so the locale has no say and the lead byte of a Japanese character starts a
// text line, not a command.
bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_byte(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

// Where a statement ends: at ':' or the line's end outside quotes; a line
// that ends in a comma, or whose next line starts with one, goes on there.
int32_t statement_end(const Checker& c, int32_t pos) {
    const char* b = c.b();
    const int32_t length = c.state.script.length;
    bool quoted = false;
    while (pos < length) {
        char ch = b[pos];
        // Quoted text is stepped through byte by byte. CP932 trail bytes start at 0x40, above '"'
        // (0x22), ':' (0x3A) and newline, so half a character can't pass for one of these.
        if (ch == '"') quoted = !quoted;
        if (!quoted && ch == ':') return pos;
        if (ch == '\n') {
            // A newline closes an open quote, so a missing quote mark can't hide the ':' and line
            // ends of later lines.
            quoted = false;
            // Looks back over blanks and a carriage return for a trailing comma, then ahead over
            // the next line's indent for a leading one. `select "a",*x,` followed by `"b",*y` is
            // thus one statement.
            int32_t back = pos - 1;
            while (back >= 0 && (b[back] == ' ' || b[back] == '\t' || b[back] == '\r')) --back;
            int32_t ahead = pos + 1;
            while (ahead < length && (b[ahead] == ' ' || b[ahead] == '\t')) ++ahead;
            if (!(back >= 0 && b[back] == ',') && !(ahead < length && b[ahead] == ',')) return pos;
        }
        if (!quoted && is_sjis_lead_byte(static_cast<unsigned char>(ch)) && pos + 1 < length) ++pos;
        ++pos;
    }
    return length;
}

// Returns the position of the newline itself, not the byte after it, so walk_script still meets
// the newline and closes an open if. Without a newline the answer is the script's length. pos must
// not exceed that length.
int32_t line_end(const Checker& c, int32_t pos) {
    const void* nl = std::memchr(c.b() + pos, '\n', static_cast<size_t>(c.state.script.length - pos));
    return nl ? static_cast<int32_t>(static_cast<const char*>(nl) - c.b()) : c.state.script.length;
}

// The engine jumps once the statement is read, and reports where reading
// stopped: a choice looks past its last line for one more option.
int32_t report_position(const Checker& c, const Statement& s) {
    // The last byte of the statement, so one spread over several lines is reported on its last
    // line. max keeps the result from falling before the statement.
    if (s.token != "select" && s.token != "selgosub") return std::max(s.start, s.end - 1);
    int32_t p = s.end;
    while (p < c.state.script.length && (c.b()[p] == ' ' || c.b()[p] == '\t' || c.b()[p] == '\r' || c.b()[p] == '\n')) ++p;
    return p;
}

// Labels in the parameters: a '*' name standing where a parameter starts
// (after the token, a comma or a command word inside an if), never a product.
void collect_label_refs(const Checker& c, Statement& s, Walk& walk) {
    const char* b = c.b();
    // Starts true so that the first parameter counts: `goto *x` names x without any comma before
    // it.
    bool quoted = false, parameter_start = true;
    for (int32_t p = s.parameters; p < s.end; ++p) {
        char ch = b[p];
        if (ch == '"') {
            quoted = !quoted;
            parameter_start = false;
            continue;
        }
        if (quoted) {
            if (is_sjis_lead_byte(static_cast<unsigned char>(ch))) ++p;
            continue;
        }
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
            // A blank after a name byte ends a word, so a label may follow. In `if %1=1 goto *a`
            // the blank after goto allows *a, while in `mov %1,%2*width` the '*' follows a digit
            // directly and stays a product.
            if (p > s.parameters && is_name_byte(b[p - 1])) parameter_start = true;
            continue;
        }
        if (ch == ',') {
            parameter_start = true;
            continue;
        }
        if (ch == '*' && parameter_start) {
            int32_t q = p + 1;
            while (q < s.end && is_name_byte(b[q])) ++q;
            // A lone '*' with no name after it gives no reference.
            if (q > p + 1) {
                // Lower-cased like the names walk_script stores, so the two can be compared
                // directly.
                walk.refs.push_back({report_position(c, s), ascii_lower(std::string_view(b + p + 1, q - p - 1))});
                s.targets.push_back(walk.refs.back().name);
            }
            // Steps back one because the loop's ++p then lands on the first byte after the name.
            p = q - 1;
        }
        parameter_start = false;
    }
}

// Walks the whole script once, in file order, as the interpreter steps through it.
Walk walk_script(Checker& c) {
    Walk walk;
    const char* b = c.b();
    const int32_t length = c.state.script.length;
    int32_t pos = 0;
    bool in_if = false;
    while (pos < length) {
        char ch = b[pos];
        if (ch == ' ' || ch == '\t' || ch == '\r') {
            ++pos;
            continue;
        }
        if (ch == '\n') {
            // An if reaches only to the end of its line, so each newline the walk meets clears it.
            // A newline inside a continued statement is swallowed by statement_end and leaves it
            // set.
            in_if = false;
            ++pos;
            continue;
        }
        if (ch == ';') {
            pos = line_end(c, pos);
            continue;
        }
        if (ch == '*') {
            // read_label reads at script_pos. If it throws, the line gives neither an item nor a
            // label, and the walk still moves on to the line's end.
            c.state.script_pos = pos;
            try {
                std::string name = ascii_lower(read_label(c.state));
                walk.items.push_back({pos, true});
                // When the name is already there, emplace leaves the first position in place, and
                // `it` points to it for the message. The duplicate stays out of label_order, so
                // the statements below it count to the block before it.
                auto [it, added] = walk.labels.emplace(name, pos);
                if (added)
                    walk.label_order.push_back({pos, name});
                else
                    c.report(pos, true,
                             japanese(msg("ラベル*%sの多重定義です。", {name})) + " (label *" + name +
                                 " is defined twice; the first is at line " +
                                 std::to_string(script_place(c.state.script, it->second).line) + ")");
            } catch (const ScriptError&) {
            }
            pos = line_end(c, pos);
            continue;
        }
        // Any other first byte, such as a digit, a sign or a Japanese lead byte, makes the rest of
        // the line text.
        if (!is_name_start(ch)) {
            walk.items.push_back({pos, false});
            pos = line_end(c, pos);  // a text line
            in_if = false;
            continue;
        }
        Statement s;
        s.start = pos;
        c.state.script_pos = pos;
        // A token that can't be read stays empty and check_commands passes over it. The statement
        // is still kept, so its labels and file names are checked.
        try {
            s.token = read_token(c.state);
        } catch (const ScriptError&) {
        }
        s.parameters = c.state.script_pos;
        s.end = statement_end(c, s.parameters);
        // Recorded before in_if changes, so the if itself is unconditional. In `if %1=1 mov
        // %2,3:goto *x` the first statement runs up to the ':' and the goto after it is
        // conditional.
        s.conditional = in_if;
        if (s.token == "if" || s.token == "notif") in_if = true;
        walk.items.push_back({pos, false});
        // Must come before the push_back, which copies s together with the targets filled in here.
        collect_label_refs(c, s, walk);
        walk.statements.push_back(s);
        // Steps over a ':' but stops on a newline, which the loop needs to see to clear in_if.
        pos = s.end < length && b[s.end] == ':' ? s.end + 1 : s.end;
    }
    return walk;
}

// Reads the first parameter of each defsub again through the engine's token reader. The names then
// pass as commands in check_commands and as reached labels in check_reachability. A name that
// can't be read is left out.
std::set<std::string> defined_subroutines(Checker& c, const Walk& walk) {
    std::set<std::string> out;
    for (const Statement& s : walk.statements) {
        if (s.token != "defsub") continue;
        c.state.script_pos = s.parameters;
        try {
            out.insert(read_token(c.state));
        } catch (const ScriptError&) {
        }
    }
    return out;
}

// Only the prefix is tested. check_commands asks this just for names missing from the command
// table and outside the define block, so a real command beginning with v still has its phase
// checked.
bool is_voice_shortcut(const std::string& token) {
    return token.starts_with("v") || token.starts_with("dv") || token.starts_with("mv");
}

// A conditional statement may be skipped, so what follows it can still run. A goto written
// directly after an if condition belongs to the if statement, whose token is not in this list.
// selgosub is left out too, so the line after it counts as reached.
bool ends_the_flow(const Statement& s) {
    return !s.conditional && (s.token == "end" || s.token == "return" || s.token == "goto" || s.token == "select");
}

// The label each statement comes under (its position), "" before the first.
std::vector<std::string> blocks_of(const Walk& walk) {
    // One entry per statement, at the same index. Both lists are in file order, so a single pass
    // is enough. With *a directly followed by *b, the inner loop moves on to b at once and a owns
    // no statement.
    std::vector<std::string> out;
    size_t label = 0;
    std::string current;
    for (const Statement& s : walk.statements) {
        while (label < walk.label_order.size() && walk.label_order[label].first < s.start)
            current = walk.label_order[label++].second;
        out.push_back(current);
    }
    return out;
}

// The statements the define block runs: from *define, through the routines
// it calls or jumps to and the labels it runs into, up to its game.
std::vector<bool> define_phase_statements(const Walk& walk) {
    std::vector<std::string> block = blocks_of(walk);
    std::map<std::string, size_t> first_statement;
    // Runs backwards so that the lowest index is written last and remains as the block's first
    // statement.
    for (size_t i = block.size(); i-- > 0;) first_statement[block[i]] = i;
    std::map<std::string, std::string> next_label;
    for (size_t i = 0; i + 1 < walk.label_order.size(); ++i)
        next_label[walk.label_order[i].second] = walk.label_order[i + 1].second;
    std::vector<bool> define(walk.statements.size(), false);
    std::set<std::string> seen;
    // A work list of label names still to follow, starting at *define.
    std::vector<std::string> queue{"define"};
    while (!queue.empty()) {
        std::string name = queue.back();
        queue.pop_back();
        // A name already seen is dropped, which ends the loop when two labels jump to each other.
        // Names with no label are dropped as well; check_label_refs reports those that a statement
        // refers to.
        if (!seen.insert(name).second || !walk.labels.count(name)) continue;
        auto first = first_statement.find(name);
        bool falls_through = true;
        // A label without statements starts at block.size(), so the loop does nothing and
        // falls_through sends the search on to the next label.
        for (size_t i = first == first_statement.end() ? block.size() : first->second;
             i < block.size() && block[i] == name; ++i) {
            const Statement& s = walk.statements[i];
            define[i] = true;
            // game itself is marked as part of the define phase, and nothing after it in this
            // block is.
            if (s.token == "game") {
                falls_through = false;
                break;
            }
            // Queued before the flow test below, so the target of an unconditional goto is
            // followed although the block ends there.
            for (const std::string& t : s.targets) queue.push_back(t);
            if (ends_the_flow(s)) {
                falls_through = false;
                break;
            }
        }
        if (falls_through && next_label.count(name)) queue.push_back(next_label[name]);
    }
    return define;
}

// Commands by name and by the phase they run in.
void check_commands(Checker& c, const Walk& walk, const std::set<std::string>& subroutines) {
    // A statement the define block can reach is judged as define phase only, even when the game
    // jumps to it as well.
    std::vector<bool> define = define_phase_statements(walk);
    for (size_t i = 0; i < walk.statements.size(); ++i) {
        const Statement& s = walk.statements[i];
        if (s.token.empty()) continue;
        // A leading '_' asks for the built-in command. After `defsub bg`, the word bg passes as
        // the script's own routine, while _bg is still looked up in the command table as bg.
        std::string name = s.token[0] == '_' ? s.token.substr(1) : s.token;
        if (s.token[0] != '_' && subroutines.count(s.token)) continue;
        const bool define_phase = define[i];
        const CommandEntry* entry = find_command(name);
        const std::string engine_text = japanese(msg("不正な命令\"%s\"です。", {name}));
        if (!entry) {
            if (!define_phase && is_voice_shortcut(name)) continue;
            c.report(s.start, true, engine_text + " (unknown command \"" + name + "\")");
        } else if (!runs_in_phase(*entry, define_phase ? Phase::Define : Phase::Game)) {
            c.report(s.start, true,
                     engine_text + " (\"" + name + "\" " +
                         (define_phase ? "runs only in the game, not in the *define block)"
                                       : "runs only in the *define block)"));
        }
    }
}

void check_label_refs(Checker& c, const Walk& walk) {
    for (const LabelRef& ref : walk.refs)
        if (!walk.labels.count(ref.name))
            c.report(ref.position, true,
                     japanese(msg("ラベル*%sは存在しません", {ref.name})) + " (no label *" + ref.name + ")");
}

// Tells file names from other strings by their ending alone, in any letter case: "BG.JPG" is
// checked, while a spoken line or a name without an extension is not.
bool names_resource(const std::string& s) {
    static const char* const extensions[] = {".bmp", ".jpg", ".jpeg", ".png", ".gif", ".spb", ".wav",
                                             ".ogg", ".mp3", ".mid",  ".midi", ".avi", ".mpg"};
    std::string lower = ascii_lower(s);
    return std::any_of(std::begin(extensions), std::end(extensions), [&](const char* e) { return lower.ends_with(e); });
}

// The file of an image tag: after the ";" of a ":mode;" prefix.
std::string tag_file(const std::string& literal) {
    // `:a;bg\x.bmp` gives `bg\x.bmp`. A prefix without ';' gives no file name, so check_resources
    // passes over it.
    if (literal.empty() || literal[0] != ':') return literal;
    size_t semicolon = literal.find(';');
    return semicolon == std::string::npos ? std::string() : literal.substr(semicolon + 1);
}

// The archive switches of the define block decide where pictures are looked for.
void apply_archive_settings(Checker& c, const Walk& walk) {
    // Runs the engine's own handlers for these five commands, in script order, on the checker's
    // state. Each reads its parameters at script_pos. This must happen before check_resources,
    // whose lookups use that state. A setting that throws is skipped and the rest still apply.
    for (const Statement& s : walk.statements) {
        if (s.token != "kla" && s.token != "kl2" && s.token != "kl3" && s.token != "kladir" && s.token != "addkladir")
            continue;
        const CommandEntry* entry = find_command(s.token);
        if (!entry || !entry->handler) continue;
        c.state.script_pos = s.parameters;
        try {
            entry->handler(c.state);
        } catch (const ScriptError&) {
        }
    }
}

// The string literals of a statement's parameters, in order.
std::vector<std::string> literals(const Checker& c, const Statement& s) {
    const char* b = c.b();
    std::vector<std::string> out;
    for (int32_t p = s.parameters; p < s.end; ++p) {
        if (b[p] != '"') continue;
        // Steps two bytes over a double-byte character. That can carry close past the statement's
        // end, so min cuts the length back. A string with no closing quote runs to the end of the
        // statement.
        int32_t close = p + 1;
        while (close < s.end && b[close] != '"') close += is_sjis_lead_byte(static_cast<unsigned char>(b[close])) ? 2 : 1;
        out.emplace_back(b + p + 1, static_cast<size_t>(std::min(close, s.end) - p - 1));
        p = close;
    }
    return out;
}

// One spelling for comparing names: "BG/Sky.bmp" and "bg\sky.bmp" become equal. Names and prefixes
// in MadeFiles must be stored in this form, since contains converts only the name it is asked
// about.
std::string comparable(std::string name) {
    std::replace(name.begin(), name.end(), '/', '\\');
    return ascii_lower(name);
}

// Pictures the game's own picture tools write before it shows them: what
// createdummy, chainbmp and bw2a make, and the tiles of bmpcut (by prefix).
struct MadeFiles {
    std::set<std::string> names;
    std::vector<std::string> prefixes;

    bool contains(const std::string& file) const {
        std::string name = comparable(file);
        return names.count(name) ||
               std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return name.starts_with(p); });
    }
};

// Collects from the whole script without regard to order, so a picture counts as made even when
// the command that makes it stands further down.
MadeFiles files_the_game_makes(const Checker& c, const Walk& walk) {
    MadeFiles made;
    for (const Statement& s : walk.statements) {
        std::vector<std::string> args = literals(c, s);
        // Comes before the test for arguments because the output name is fixed and needs no string
        // literal.
        if (s.token == "chainbmp") made.names.insert("out.bmp");
        if (args.empty()) continue;
        if (s.token == "createdummy") made.names.insert(comparable(args[0]));
        // `bw2a "Face"` adds `out\face.bmp`.
        if (s.token == "bw2a" || s.token == "bw2a2" || s.token == "bw2a3")
            made.names.insert(comparable("out\\" + args[0] + ".bmp"));
        if (s.token == "bmpcut") {
            // The '_' goes in front of the file name, after the folder: "bg/Map.bmp" becomes
            // `bg\map.bmp` and gives the prefix `bg\_map.bmp`, while "map.bmp" gives `_map.bmp`.
            std::string image = comparable(args[0]);
            size_t slash = image.rfind('\\');
            made.prefixes.push_back((slash == std::string::npos ? "" : image.substr(0, slash + 1)) + "_" +
                                    image.substr(slash == std::string::npos ? 0 : slash + 1));
        }
    }
    return made;
}

// A plug-in command's string is "library/options": what the options name is
// the library's business, and the library is looked for as a .so.
bool hands_text_to_a_plugin(const Statement& s) {
    return s.token == "exec_dll" || s.token == "setlayer" || s.token == "layermessage";
}

void check_resources(Checker& c, const Walk& walk) {
    MadeFiles made = files_the_game_makes(c, walk);
    for (const Statement& s : walk.statements) {
        if (hands_text_to_a_plugin(s)) continue;
        for (const std::string& literal : literals(c, s)) {
            std::string file = tag_file(literal);
            // Files the game writes itself need not exist yet, so they are passed over before the
            // lookup.
            if (!names_resource(file) || made.contains(file)) continue;
            bool found = false;
            // A lookup that throws counts as not found and is reported like a missing file.
            try {
                found = resource_exists(c.state, file);
            } catch (const ScriptError&) {
            }
            if (!found)
                c.report(s.start, true,
                         japanese(msg("ファイル%sを開けません。", {file})) + " (\"" + cp932_to_utf8(file) +
                             "\" is neither in the game directory nor in its archives)");
        }
    }
}

// Labels that nothing names and that no line falls into; lines after an
// unconditional end, return, goto or select before the next label.
void check_reachability(Checker& c, const Walk& walk, const std::set<std::string>& subroutines) {
    // Labels that need no jump in the script: those called through defsub, and *define and *start,
    // which count as entry points.
    std::set<std::string> named(subroutines.begin(), subroutines.end());
    for (const LabelRef& ref : walk.refs) named.insert(ref.name);
    named.insert("define");
    named.insert("start");
    // Points into walk.statements, which is not changed while this map is in use.
    std::map<int32_t, const Statement*> by_start;
    for (const Statement& s : walk.statements) by_start[s.start] = &s;
    bool flow_ended = false, reported = false;
    for (const auto& [position, is_label] : walk.items) {
        if (is_label) {
            // Stays empty for a second definition of a label, since label_order holds first
            // definitions only. Such a label gets no warning here.
            std::string name;
            for (const auto& [at, label] : walk.label_order)
                if (at == position) name = label;
            if (flow_ended && !name.empty() && !named.count(name))
                c.report(position, false, "label *" + name + " is never reached: nothing jumps or calls there");
            // Flow starts again at each label, even one just reported, so the lines below an
            // unreached label don't bring warnings of their own.
            flow_ended = false;
            reported = false;
            continue;
        }
        // One warning per dead stretch, at its first item. In `goto *a:mov %1,2` that is the mov
        // on the same line.
        if (flow_ended && !reported) {
            c.report(position, false, "this line is never reached: it follows an end, return, goto or select");
            reported = true;
        }
        // Text lines are in items but not in this map, so they never end the flow.
        auto it = by_start.find(position);
        if (it != by_start.end() && ends_the_flow(*it->second)) flow_ended = true;
    }
}

int check_game(const std::string& dir) {
    // The calls below take no directory, so the process itself moves into the game's.
    if (::chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "kaleid-check: cannot enter %s: %s\n", dir.c_str(), std::strerror(errno));
        return 2;
    }
    if (!script_files_present()) {
        std::fprintf(stderr, "kaleid-check: %s holds no script (0.txt ... 99.txt, kaleid.zat or kaleid.dat)\n",
                     dir.c_str());
        return 2;
    }
    // Must be in place before the checks, which look commands up with find_command.
    install_command_table(game_command_table());
    Checker c;
    c.state.reporting_error = true;  // a report here never writes the error save
    try {
        // If the script can't be loaded there is nothing to walk. The engine's message is printed
        // alone, without file and line, and the status is 1.
        load_script(c.state);
    } catch (const ScriptError& e) {
        std::printf("%s\n", cp932_to_utf8(e.text).c_str());
        return 1;
    }
    // All the checks read this walk, so it comes first.
    Walk walk = walk_script(c);
    std::set<std::string> subroutines = defined_subroutines(c, walk);
    check_commands(c, walk, subroutines);
    check_label_refs(c, walk);
    apply_archive_settings(c, walk);
    check_resources(c, walk);
    check_reachability(c, walk, subroutines);
    // The checks ran one after another, so their findings stand grouped by check. Sorting restores
    // script order, and a stable sort keeps the order of the checks for findings at the same
    // position.
    std::stable_sort(c.problems.begin(), c.problems.end(),
                     [](const Problem& a, const Problem& z) { return a.position < z.position; });
    int errors = 0, warnings = 0;
    for (const Problem& p : c.problems) {
        ScriptPlace place = script_place(c.state.script, p.position);
        std::printf("%s:%d: %s: %s\n", place.file_name.c_str(), place.line, p.error ? "error" : "warning",
                    p.text.c_str());
        (p.error ? errors : warnings)++;
    }
    // The findings go to stdout and this total to stderr, so a program reading the findings
    // doesn't meet it. Warnings alone leave the exit status at 0.
    if (errors || warnings) std::fprintf(stderr, "kaleid-check: %d errors, %d warnings\n", errors, warnings);
    return errors ? 1 : 0;
}

}  // namespace
}  // namespace kaleid

int main(int argc, char** argv) {
    std::vector<std::string> dirs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Acts as soon as it is met: `a b --help` prints the help and returns 0 before the
        // directories are counted, but an unknown option standing earlier ends with 2.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kaleid::usage_text(), stdout);
            return 0;
        }
        // A lone "-" is too short to be an option and is taken as a directory name.
        if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "kaleid-check: unknown option %s\n%s", arg.c_str(), kaleid::usage_text());
            return 2;
        }
        dirs.push_back(arg);
    }
    if (dirs.size() > 1) {
        std::fprintf(stderr, "kaleid-check: only one game directory may be given\n%s", kaleid::usage_text());
        return 2;
    }
    // Without an argument the current directory is checked.
    return kaleid::check_game(dirs.empty() ? "." : dirs[0]);
}
