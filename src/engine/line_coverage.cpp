/*
 * Turns the statement counts that note_statement gathers by script position into an lcov
 * tracefile. covered_files splits the script buffer into lines, asks script_place for the file and
 * line of each, and collects text and counts per file. write_line_coverage then writes each file's
 * UTF-8 copy followed by its record, and the tracefile itself last.
 */
#include "engine/line_coverage.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "engine/core.h"
#include "engine/script.h"
#include "platform/files.h"
#include "platform/text_codec.h"

namespace kaleid {
namespace {

struct CoveredLine {
    std::string text;  // CP932, without its newline
    uint32_t count = 0;
    bool executable = false;
};

struct CoveredFile {
    std::string name;
    std::vector<CoveredLine> lines;  // line n is lines[n - 1]
};

// Comments, blank lines and labels run nothing: a jump lands after its label.
bool runs_something(std::string_view text) {
    // The carriage return counts as blank, so an empty line ending in "\r\n" is not taken for a
    // statement.
    size_t at = text.find_first_not_of(" \t\r");
    if (at == std::string_view::npos) return false;
    return text[at] != ';' && text[at] != '*';
}

std::vector<CoveredFile> covered_files(const Core& state) {
    const ScriptState& script = state.script;
    const std::vector<uint32_t>& hits = state.coverage.hits;
    const char* b = script.buffer.data();
    std::vector<CoveredFile> files;
    std::map<std::string, size_t> by_name;
    for (int32_t start = 0; start < script.length;) {
        const void* nl = std::memchr(b + start, '\n', static_cast<size_t>(script.length - start));
        int32_t end = nl ? static_cast<int32_t>(static_cast<const char*>(nl) - b) : script.length;
        ScriptPlace place = script_place(script, start);
        // The map holds indexes, since references into files would not survive its growth.
        auto [it, added] = by_name.try_emplace(place.file_name, files.size());
        if (added) files.push_back({place.file_name, {}});
        CoveredFile& file = files[it->second];
        // Line numbers skipped over leave default entries, which are not executable but keep later
        // lines at their index.
        if (place.line >= 1 && static_cast<size_t>(place.line) > file.lines.size())
            file.lines.resize(static_cast<size_t>(place.line));
        if (place.line >= 1) {
            CoveredLine& line = file.lines[static_cast<size_t>(place.line - 1)];
            line.text.assign(b + start, b + end);
            line.executable = runs_something(line.text);
            // The highest count is taken, not the sum: two statements on one line, each run 3
            // times, give 3. The hits end at the highest position reached, so they can be shorter
            // than the script.
            for (int32_t p = start; p <= end && static_cast<size_t>(p) < hits.size(); ++p)
                line.count = std::max(line.count, hits[static_cast<size_t>(p)]);
        }
        start = end + 1;
    }
    // Slots without a file hold only their padding.
    std::erase_if(files, [](const CoveredFile& f) {
        return std::none_of(f.lines.begin(), f.lines.end(), [](const CoveredLine& l) { return l.executable; });
    });
    return files;
}

std::string utf8_copy(const CoveredFile& file) {
    std::string out;
    // Lines that run nothing are copied too, so that the DA: numbers match the lines of the copy.
    for (const CoveredLine& line : file.lines) out += cp932_to_utf8(line.text) + "\n";
    return out;
}

// The copies' folder is the same for every tracefile beside it, so that the
// runs' SF: lines name the same files.
std::string coverage_sources_dir(const std::string& tracefile) {
    std::error_code ignored;
    // Made absolute first, because a bare file name has no parent path of its own.
    std::filesystem::path dir = std::filesystem::absolute(tracefile, ignored).parent_path();
    return (dir / "kaleid-scripts").string();
}

}  // namespace

bool write_line_coverage(const Core& state, const std::string& tracefile) {
    std::error_code ignored;
    std::string dir = coverage_sources_dir(tracefile);
    // A failure here is not reported directly; it shows when the first copy cannot be written.
    std::filesystem::create_directories(dir, ignored);
    std::string info = "TN:\n";
    for (const CoveredFile& file : covered_files(state)) {
        std::string copy_path = dir + "/" + file.name;
        std::string copy = utf8_copy(file);
        // Leaving here means the tracefile is not written, though copies made before this one
        // remain.
        if (!write_file_atomic(copy_path, copy.data(), copy.size())) return false;
        info += "SF:" + copy_path + "\n";
        int32_t found = 0, hit = 0;
        for (size_t i = 0; i < file.lines.size(); ++i) {
            const CoveredLine& line = file.lines[i];
            if (!line.executable) continue;
            ++found;
            if (line.count > 0) ++hit;
            // Lines that can run but were not reached are listed with 0, and count in LF but not
            // in LH.
            info += "DA:" + std::to_string(i + 1) + "," + std::to_string(line.count) + "\n";
        }
        info += "LF:" + std::to_string(found) + "\nLH:" + std::to_string(hit) + "\nend_of_record\n";
    }
    return write_file_atomic(tracefile, info.data(), info.size());
}

}  // namespace kaleid
