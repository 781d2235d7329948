// Start-up cost: loading and label-scanning a 20 MB script of 100 files with
// 10000 labels, beside a plain read of the same files in the same run. The goal
// is a scan that costs no more than three plain reads.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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
        if (n == 0) text += "*define\ngame\n*start\n";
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
    kaleid::remove_tree(dir);
    return 0;
}
