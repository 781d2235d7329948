// The result values that plug-ins, saves, click waits and input fields leave
// behind for the script, which reads them with getret.
#pragma once

#include <cstdint>
#include <string>

namespace kaleid {

struct Core;

struct ReturnValues {
    int32_t number = 0;
    std::string text;  // Shift_JIS
};

void set_return_number(Core& state, int32_t value);
void set_return_string(Core& state, std::string text);
int32_t return_number(const Core& state);
const std::string& return_string(const Core& state);

}  // namespace kaleid
