#include "sound/library_cache.h"

#include "platform/library.h"
#include "sound/floor.h"

namespace kaleid {

LibraryCache::~LibraryCache() {
    for (LibrarySlot& slot : slots) close_library(slot.handle);
}

void* library_function(SoundFloor& state, std::string_view library, const char* export_name) {
    LibraryCache& cache = state.sound.libraries;
    for (LibrarySlot& slot : cache.slots)
        if (slot.name == library) return library_export(slot.handle, export_name);
    if (static_cast<int32_t>(cache.slots.size()) >= LibraryCacheSize) return nullptr;
    // A library that does not load takes no slot, so a later request tries again.
    void* handle = open_game_library(library, nullptr);
    if (!handle) return nullptr;
    cache.slots.push_back({handle, std::string(library)});
    return library_export(handle, export_name);
}

}  // namespace kaleid
