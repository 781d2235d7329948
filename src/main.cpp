#include <cstdio>
#include <string>

#include "shell/lifecycle.h"
#include "shell/options.h"

int main(int argc, char** argv) {
    kaleid::Options options;
    std::string error;
    if (!kaleid::parse_options(argc, argv, options, error)) {
        std::fprintf(stderr, "kaleid: %s\n%s", error.c_str(), kaleid::usage_text());
        return 2;
    }
    return kaleid::run_program(options);
}
