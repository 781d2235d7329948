// A real shared library for loading tests: the maths library this test
// program itself has loaded.
#pragma once

#include <fstream>
#include <string>

namespace kaleid::test {

inline std::string system_math_library() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        size_t slash = line.find('/');
        if (slash != std::string::npos && line.find("/libm.so") != std::string::npos) return line.substr(slash);
    }
    return "";
}

}  // namespace kaleid::test
