// libsndfile reading from bytes in memory, for sounds that come out of
// archives: the callbacks of its virtual I/O over a byte vector.
#pragma once

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kaleid {

struct MemoryFile {
    const std::vector<uint8_t>* bytes = nullptr;
    sf_count_t position = 0;
};

SF_VIRTUAL_IO memory_file_io();

}  // namespace kaleid
