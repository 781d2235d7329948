// The script lines a run reached (--coverage), written at exit as an lcov
// tracefile with UTF-8 copies of the script files for genhtml to show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kaleid {

struct Core;

struct LineCoverage {
    bool on = false;
    std::vector<uint32_t> hits;  // statements started, by script position
};

// Counts the statement starting at ScriptPos.
inline void note_statement(LineCoverage& coverage, int32_t position) {
    if (!coverage.on) return;
    if (static_cast<size_t>(position) >= coverage.hits.size()) coverage.hits.resize(static_cast<size_t>(position) + 1);
    ++coverage.hits[static_cast<size_t>(position)];
}

// Writes the tracefile and the copies (in "kaleid-scripts" beside it, shared
// by every tracefile there so that lcov -a merges them); false, saying nothing, when either
// cannot be written.
bool write_line_coverage(const Core& state, const std::string& tracefile);

}  // namespace kaleid
