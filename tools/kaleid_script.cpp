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

const char* usage_text() {
    return
        "usage: kaleid-script scramble   [--dat] INPUT OUTPUT\n"
        "       kaleid-script unscramble [--dat] INPUT OUTPUT\n"
        "\n"
        "scramble   turns a plain script into the scrambled form (kaleid.zat, or\n"
        "           kaleid.dat with --dat). CR LF line ends become LF, since the\n"
        "           engine keeps every byte of a scrambled script as it is.\n"
        "unscramble turns a scrambled script back into plain text.\n"
        "Several numbered files can be joined first: cat 0.txt 1.txt > all.txt.\n";
}

// Asked for: the text on standard output, success.
int help() {
    std::fputs(usage_text(), stdout);
    return 0;
}

// A command line that cannot be used: what is wrong, then the usage.
int usage(const std::string& problem = "") {
    if (!problem.empty()) std::fprintf(stderr, "kaleid-script: %s\n", problem.c_str());
    std::fputs(usage_text(), stderr);
    // Exit status 2 marks a bad command line, while main returns 1 when a file cannot be read or
    // written.
    return 2;
}

// Replaces the contents of out with the raw bytes of the file. False means the file could not be
// opened; an empty file gives true and an empty vector.
bool read_file(const char* path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Help is looked for in every argument before anything is checked, so "bogus -h" prints the
    // usage and succeeds.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return help();
    if (argc < 2) return usage();
    std::string mode = argv[1];
    if (mode != "scramble" && mode != "unscramble") return usage("unknown command \"" + mode + "\"");
    bool dat = false;
    std::vector<const char*> files;
    for (int i = 2; i < argc; ++i) {
        // Options may stand before, between or after the file names. A lone "-" counts as a file
        // name.
        if (std::strcmp(argv[i], "--dat") == 0) dat = true;
        else if (argv[i][0] == '-' && argv[i][1] != '\0') return usage(std::string("unknown option ") + argv[i]);
        else files.push_back(argv[i]);
    }
    if (files.size() != 2) return usage(mode + " takes INPUT and OUTPUT");
    const char* input = files[0];
    const char* output = files[1];
    std::vector<uint8_t> bytes;
    if (!read_file(input, bytes)) {
        std::fprintf(stderr, "kaleid-script: cannot read %s\n", input);
        return 1;
    }
    uint8_t key = dat ? kaleid::script_key_dat() : kaleid::script_key_zat();
    // Line ends must be converted while the bytes are still plain text, and the resize drops the
    // freed tail: "a\r\nb" goes from 4 bytes to 3. Unscrambling does not bring the CRs back.
    if (mode == "scramble") {
        bytes.resize(kaleid::text_mode_in_place(reinterpret_cast<char*>(bytes.data()), bytes.size()));
    }
    // Both modes make this same call, so it must undo itself when given the same key; a script
    // scrambled with --dat needs --dat to unscramble.
    kaleid::scramble_bytes(bytes, key);
    // Opening truncates OUTPUT, which by now may be the same file as INPUT, since its bytes are
    // already in memory.
    std::ofstream out(output, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "kaleid-script: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
