// What each built-in command takes and does, in a few words, for authors:
// the command reference (kaleid --command-reference, docs/commands.md) joins
// it with the command table, which alone says phase and whether it is built.
// Kept apart from the table so that declaring a command and documenting it
// never touch the same lines.
#pragma once

#include <span>
#include <string_view>

namespace kaleid {

struct CommandDoc {
    std::string_view name;
    std::string_view parameters;  // "—" for none; notation in the reference's preamble
    std::string_view summary;     // one line, UTF-8
};

// Sorted by name, one entry per built-in command.
std::span<const CommandDoc> command_docs();
const CommandDoc* find_command_doc(std::string_view name);

}  // namespace kaleid
