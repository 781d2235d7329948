// Start-up cost: loading and label-scanning a 20 MB script of 100 files with
// 10000 labels, beside a plain read of the same files in the same run. The goal
// is a scan that costs no more than three plain reads.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/labels.h"
#include "engine/script.h"
#include "platform/files.h"

using Clock = std::chrono::steady_clock;

namespace {

void write_script(const std::string& dir) {
    const size_t file_bytes = 200 * 1024;  // 100 files, 20 MB in all
    int label = 0;
    for (int n = 0; n < 100; ++n) {
        std::string text;
        if (n == 0) text += "*define\ngame\n*start\n";
        while (text.size() < file_bytes) {
            if (label < 10000 && text.size() % 2000 < 60) text += "*label" + std::to_string(label++) + "\n";
            text += "mov %1,%2+3 : if %1 > 10 goto *label1\n";
            text += "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x81\x41\x90\xa2\x8a\x45\x81\x42@\n";
        }
        std::ofstream(dir + "/" + std::to_string(n) + ".txt", std::ios::binary) << text;
    }
}

double plain_read_seconds() {
    auto start = Clock::now();
    size_t total = 0;
    for (int n = 0; n < 100; ++n) {
        std::optional<std::vector<uint8_t>> bytes = kaleid::read_whole_file(std::to_string(n) + ".txt");
        total += bytes ? bytes->size() : 0;
    }
    if (total == 0) std::abort();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double load_and_scan_seconds(int32_t& labels, int32_t& length) {
    auto state = std::make_unique<kaleid::EngineState>();
    auto start = Clock::now();
    kaleid::load_script(*state);
    kaleid::scan_labels(*state);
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
