// kaleid-script: turns a plain script into the scrambled form the engine
// loads as kaleid.zat or kaleid.dat, and back.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/script.h"

namespace {

int usage() {
    std::fputs(
        "usage: kaleid-script scramble   [--dat] INPUT OUTPUT\n"
        "       kaleid-script unscramble [--dat] INPUT OUTPUT\n"
        "\n"
        "scramble   turns a plain script into the scrambled form (kaleid.zat, or\n"
        "           kaleid.dat with --dat). CR LF line ends become LF, since the\n"
        "           engine keeps every byte of a scrambled script as it is.\n"
        "unscramble turns a scrambled script back into plain text.\n"
        "Several numbered files can be joined first: cat 0.txt 1.txt > all.txt.\n",
        stderr);
    return 2;
}

bool read_file(const char* path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage();
    std::string mode = argv[1];
    int arg = 2;
    bool dat = false;
    if (std::strcmp(argv[arg], "--dat") == 0) {
        dat = true;
        ++arg;
    }
    if (argc - arg != 2 || (mode != "scramble" && mode != "unscramble")) return usage();
    const char* input = argv[arg];
    const char* output = argv[arg + 1];
    std::vector<uint8_t> bytes;
    if (!read_file(input, bytes)) {
        std::fprintf(stderr, "kaleid-script: cannot read %s\n", input);
        return 1;
    }
    uint8_t key = dat ? kaleid::script_key_dat() : kaleid::script_key_zat();
    if (mode == "scramble") {
        bytes.resize(kaleid::text_mode_in_place(reinterpret_cast<char*>(bytes.data()), bytes.size()));
    }
    kaleid::scramble_bytes(bytes, key);
    std::ofstream out(output, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "kaleid-script: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
