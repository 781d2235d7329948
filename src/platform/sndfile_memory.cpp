/*
 * The callbacks reach their bytes and position through the user pointer, a MemoryFile that only
 * borrows the vector, so both must outlive the open sound.
 */
#include "platform/sndfile_memory.h"

namespace kaleid {
namespace {

sf_count_t memory_length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size());
}

sf_count_t memory_seek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t size = static_cast<sf_count_t>(file->bytes->size());
    sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? size : 0;
    // A target past the end stops at the end, so seeking to 120 in 100 bytes returns 100; one
    // before the start fails and leaves the position alone.
    sf_count_t target = base + offset;
    if (target < 0) return -1;
    file->position = std::min(target, size);
    return file->position;
}

sf_count_t memory_read(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t size = static_cast<sf_count_t>(file->bytes->size());
    // Near the end the count shrinks to what is left: at 90 of 100, a request for 64 copies 10,
    // the next 0.
    sf_count_t n = std::clamp<sf_count_t>(size - file->position, 0, std::max<sf_count_t>(count, 0));
    if (n > 0) std::copy_n(file->bytes->data() + file->position, n, static_cast<uint8_t*>(out));
    file->position += n;
    return n;
}

sf_count_t memory_write(const void*, sf_count_t, void*) { return 0; }

sf_count_t memory_tell(void* user) { return static_cast<MemoryFile*>(user)->position; }

}  // namespace

SF_VIRTUAL_IO memory_file_io() { return {memory_length, memory_seek, memory_read, memory_write, memory_tell}; }

}  // namespace kaleid
