/*
 * Builds the command reference as one Markdown string: a fixed preamble, a line of counts and a
 * table with one row per command. Rows follow the order of the game's command table, and each is
 * joined by name with its documentation entry. The documentation's texts go through cell escaping
 * first, so their content cannot break a row.
 */
#include "shell/command_reference.h"

#include "engine/command_docs.h"
#include "engine/commands.h"
#include "shell/game_commands.h"

namespace kaleid {

namespace {

constexpr const char* Preamble =
    "# Command reference\n"
    "\n"
    "Every built-in command of the Kaleid script language. This file is generated\n"
    "by `kaleid --command-reference` from the engine's own command table; do not\n"
    "edit it by hand, regenerate it with\n"
    "`build/release/kaleid --command-reference > docs/commands.md`.\n"
    "The author's guide is [authoring.md](authoring.md).\n"
    "\n"
    "**Phase**: *common* commands work in the `*define` block and in the game,\n"
    "*define* commands only in the `*define` block, *game* commands only after\n"
    "`game`; elsewhere the name is reported as an unknown command. A command that\n"
    "is *not built* yet ends the run with a clear \"not built yet\" error.\n"
    "\n"
    "**Parameters**: `n`, `x`, `ms` and other plain names are numbers, which may be\n"
    "expressions (`%1*2+3`); `%var` is a numeric variable, `$var` a string\n"
    "variable, `?n[i]` an array element; `\"str\"` is a string (quoted, `$n`, or a\n"
    "string alias); `*label` a label; `#rrggbb` a colour; `[ ]` encloses what may\n"
    "be left out, `{ }` what may be repeated, `a | b` means one of them; `effect`\n"
    "is an effect number, or a type, a duration and for types 15 and 18 a mask\n"
    "picture (`10,500` or `18,800,\"mask.bmp\"`). Parameters are separated by commas.\n"
    "\n";

// Table cells may hold neither a bare '|' nor a line break.
std::string cell(std::string_view text) {
    // A text such as "a | b" comes out as "a \| b", which Markdown shows as a bar instead of
    // starting a new column.
    std::string out;
    for (char c : text) {
        if (c == '|') out += "\\|";
        else if (c == '\n') out += ' ';
        else out += c;
    }
    return out;
}

std::string parameters_cell(std::string_view parameters) {
    // A lone dash is passed through as plain text; anything else is set as code.
    if (parameters == "—") return "—";
    return "`" + cell(parameters) + "`";
}

}  // namespace

std::string command_reference_markdown() {
    const CommandTable& table = game_command_table();
    size_t built = 0;
    // The comparison adds 1 for an entry with a handler and 0 for one without.
    for (const CommandEntry& e : table.entries) built += e.handler != nullptr;
    std::string out = Preamble;
    out += std::to_string(table.entries.size()) + " commands, " + std::to_string(built) + " of them built.\n\n";
    out += "| Command | Phase | Built | Parameters | What it does |\n";
    out += "|---|---|---|---|---|\n";
    for (const CommandEntry& e : table.entries) {
        // A command without documentation still gets its row, with "?" for the parameters and a
        // note for the summary, so the gap shows in the output.
        const CommandDoc* doc = find_command_doc(e.name);
        out += "| `" + std::string(e.name) + "` | " + phase_name(e.phase) + " | " + (e.handler ? "built" : "not built") +
               " | " + (doc ? parameters_cell(doc->parameters) : "?") + " | " +
               (doc ? cell(doc->summary) : std::string("(not documented)")) + " |\n";
    }
    return out;
}

}  // namespace kaleid
