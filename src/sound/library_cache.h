// The libraries that plug-ins, unpackers and decoders live in: each loaded
// once, on first request, by the name the script gives, and kept until the
// process ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaleid {

struct SoundFloor;

constexpr int32_t LibraryCacheSize = 256;

struct LibrarySlot {
    void* handle = nullptr;
    std::string name;  // as requested; lookups compare it exactly
};

struct LibraryCache {
    std::vector<LibrarySlot> slots;

    LibraryCache() = default;
    ~LibraryCache();
    LibraryCache(const LibraryCache&) = delete;
    LibraryCache& operator=(const LibraryCache&) = delete;
};

// The export of a library, loading the library on first use; nullptr when the
// library cannot be loaded, lacks the export, or every slot holds another one.
void* library_function(SoundFloor& state, std::string_view library, const char* export_name);

}  // namespace kaleid
