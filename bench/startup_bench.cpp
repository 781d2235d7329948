// Start-up cost: loading and label-scanning a 20 MB script of 100 files with
// 10000 labels, beside a plain read of the same files in the same run (the
// goal: no more than three plain reads); then whole headless launches of the
// real binary, from exec to exit, on a tiny game and on that script, beside
// `/bin/true` and `lua5.4 -e ''` launched in the same run.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_process.h"
#include "engine/errors.h"
#include "engine/labels.h"
#include "engine/script.h"
#include "platform/files.h"
#include "platform/text_codec.h"
#include "shell/engine_state.h"

using Clock = std::chrono::steady_clock;

namespace {

void write_script(const std::string& dir) {
    const size_t file_bytes = 200 * 1024;  // 100 files, 20 MB in all
    int label = 0;
    for (int n = 0; n < 100; ++n) {
        std::string text;
        // The game ends at once: the launches below time loading, not playing.
        if (n == 0) text += "*define\ngame\n*start\nend\n";
        for (int pair = 0; text.size() < file_bytes; ++pair) {
            // 100 labels a file, spread evenly; with *define and *start, 10000.
            if (pair % 32 == 0 && label < std::min((n + 1) * 100, 9998)) text += "*label" + std::to_string(label++) + "\n";
            text += "mov %1,%2+3 : if %1 > 10 goto *label1\n";
            text += "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x81\x41\x90\xa2\x8a\x45\x81\x42@\n";
        }
        std::ofstream(dir + "/" + std::to_string(n) + ".txt", std::ios::binary) << text;
    }
}

// The baseline holds the whole script in memory too: the files read one after
// another into one fresh buffer, as a program that only reads them would.
double plain_read_seconds() {
    auto start = Clock::now();
    std::vector<char> all;
    size_t total = 0;
    for (int n = 0; n < 100; ++n) total += kaleid::file_size(std::to_string(n) + ".txt").value_or(0);
    all.reserve(total);
    for (int n = 0; n < 100; ++n) kaleid::append_whole_file(std::to_string(n) + ".txt", all);
    if (all.size() != total) std::abort();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double load_and_scan_seconds(int32_t& labels, int32_t& length) {
    auto state = std::make_unique<kaleid::EngineState>();
    auto start = Clock::now();
    kaleid::load_script(*state);
    try {
        kaleid::scan_labels(*state);
    } catch (const kaleid::ScriptError& e) {
        std::fprintf(stderr, "scan failed: %s\n", kaleid::cp932_to_utf8(e.text).c_str());
        std::exit(1);
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    labels = static_cast<int32_t>(state->labels.rows.size());
    length = state->script.length;
    return seconds;
}

// The best wall time of each launch, launched in turns so that a busy spell
// of the machine falls on all; negative for one that failed.
template <size_t N>
std::array<double, N> best_launch_seconds(const std::array<std::vector<std::string>, N>& argvs) {
    std::array<double, N> best;
    best.fill(1e9);
    for (int r = 0; r < 21; ++r) {
        for (size_t n = 0; n < N; ++n) {
            kaleid::bench::ChildRun run = kaleid::bench::run_child(argvs[n]);
            if (run.status != 0) best[n] = -1;
            // The first pass only warms the file cache.
            if (r > 0 && best[n] >= 0) best[n] = std::min(best[n], run.wall);
        }
    }
    return best;
}

void report_launches(const std::string& big_dir) {
    std::string tiny_dir = big_dir + "/tiny";
    if (::mkdir(tiny_dir.c_str(), 0700) != 0) return;
    std::ofstream(tiny_dir + "/0.txt", std::ios::binary) << "*define\ngame\n*start\nend\n";
    const char* names[] = {"/bin/true", "lua5.4 -e ''", "kaleid, tiny game", "kaleid, 20 MB script"};
    const std::array<std::vector<std::string>, 4> launches{{
        {"/bin/true"},
        {"lua5.4", "-e", ""},
        {KALEID_BINARY, "--headless", tiny_dir},
        {KALEID_BINARY, "--headless", big_dir},
    }};
    std::array<double, 4> best = best_launch_seconds(launches);
    std::printf("whole launches, headless, best of 20 (ratio against lua5.4 -e ''):\n");
    for (size_t n = 0; n < best.size(); ++n) {
        if (best[n] < 0) {
            std::printf("  %-22s did not run\n", names[n]);
            continue;
        }
        std::printf("  %-22s %8.2f ms", names[n], best[n] * 1e3);
        if (n >= 2 && best[1] > 0) std::printf("  ratio %5.2f", best[n] / best[1]);
        std::printf("\n");
    }
}

}  // namespace

int main() {
    std::string dir = kaleid::make_private_temp_dir();
    if (dir.empty() || ::chdir(dir.c_str()) != 0) return 1;
    write_script(dir);
    const int rounds = 5;
    double best_read = 1e9, best_scan = 1e9;
    int32_t labels = 0, length = 0;
    for (int r = 0; r < rounds; ++r) {
        best_read = std::min(best_read, plain_read_seconds());
        best_scan = std::min(best_scan, load_and_scan_seconds(labels, length));
    }
    double mb = length / (1024.0 * 1024.0);
    std::printf("script: %.1f MB, %d labels\n", mb, labels);
    std::printf("plain read:      %8.1f MB/s\n", mb / best_read);
    std::printf("load and scan:   %8.1f MB/s\n", mb / best_scan);
    std::printf("ratio scan/read: %8.2f (goal: at most 3.00)\n", best_scan / best_read);
    std::fflush(stdout);
    report_launches(dir);
    kaleid::remove_tree(dir);
    return 0;
}
