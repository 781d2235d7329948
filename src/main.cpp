/*
 * Parses the command line, then either prints the command reference or hands over to run_program,
 * whose result becomes the exit code; bad options print the error and usage and return 2.
 */
#include <cstdio>
#include <string>

#include "shell/command_reference.h"
#include "shell/lifecycle.h"
#include "shell/options.h"

int main(int argc, char** argv) {
    kaleid::Options options;
    std::string error;
    if (!kaleid::parse_options(argc, argv, options, error)) {
        std::fprintf(stderr, "kaleid: %s\n%s", error.c_str(), kaleid::usage_text());
        return 2;
    }
    // When help is asked for too, it wins, and run_program receives the options.
    if (options.command_reference && !options.help) {
        std::fputs(kaleid::command_reference_markdown().c_str(), stdout);
        return 0;
    }
    return kaleid::run_program(options);
}
