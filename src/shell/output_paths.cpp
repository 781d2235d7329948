/*
 * Checks each output path given on the command line before the run starts. The first one that
 * cannot be written, or that repeats an earlier path, puts its reason in `error` and ends the
 * check.
 */
#include "shell/output_paths.h"

#include <array>
#include <utility>

#include "platform/writable.h"
#include "shell/options.h"

namespace kaleid {

bool check_output_paths(const Options& options, std::string& error) {
    const std::array<std::pair<const char*, const std::string*>, 5> outputs{{
        {"--dump-state", &options.dump_state_file},
        {"--screenshot", &options.screenshot_file},
        {"--trace", &options.trace_file},
        {"--record-audio", &options.record_audio_file},
        {"--coverage", &options.coverage_file},
    }};
    for (size_t i = 0; i < outputs.size(); ++i) {
        const auto& [option, path] = outputs[i];
        // An option left out has an empty path; without this skip, two such options would count as
        // naming the same file.
        if (path->empty()) continue;
        std::string why;
        if (!can_write_file(*path, why)) return error = std::string(option) + " " + *path + ": " + why, false;
        // Looking back at the earlier entries alone compares each pair once, and never a path with
        // itself.
        for (size_t j = 0; j < i; ++j)
            if (*outputs[j].second == *path)
                return error = std::string(option) + " and " + outputs[j].first + " both name " + *path, false;
    }
    return true;
}

}  // namespace kaleid
