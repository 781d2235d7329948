// The archive directory reader on any bytes, in both forms and every prefix:
// it ends, and every entry it hands out lies inside the file.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "archive/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    kaleid::ArchiveForm form = data[0] & 4 ? kaleid::ArchiveForm::Plain : kaleid::ArchiveForm::Kla;
    uint32_t prefix = data[0] & 3;
    std::vector<uint8_t> file(data + 1, data + size);
    file.push_back(0);  // fmemopen wants room; the reader is told the true size
    FILE* f = fmemopen(file.data(), file.size(), "rb");
    if (!f) return 0;
    uint64_t file_size = size - 1;
    kaleid::scan_archive(f, file_size, form, prefix, [&](const kaleid::ArchiveEntry& e) {
        uint64_t length = e.method == kaleid::MethodStored ? e.unpacked_size
                          : e.method <= kaleid::MethodLzss ? e.stored_size
                                                           : 0;
        if (kaleid::entry_file_offset(e) + length > file_size) std::abort();
        if (e.name.size() > kaleid::MaxArchiveName) std::abort();
        return true;
    });
    std::fclose(f);
    return 0;
}
