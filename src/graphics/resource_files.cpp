/*
 * Gives resources back as file bytes: what is marked as an SPB stream is decoded to a bitmap and
 * encoded again as a BMP, and other bytes pass through as they were read. Failure at either step
 * comes back as nullopt.
 */
#include "graphics/resource_files.h"

#include <utility>

#include "archive/resources.h"
#include "graphics/bmp.h"
#include "graphics/floor.h"
#include "graphics/spb.h"
#include "graphics/surface.h"

namespace kaleid {

std::optional<std::vector<uint8_t>> spb_bmp_file(const std::vector<uint8_t>& stream) {
    Surface picture;
    if (!spb_decode(stream.data(), stream.size(), picture)) return std::nullopt;
    return encode_bmp(picture);
}

std::optional<std::vector<uint8_t>> decode_entry_file(FILE* archive, const ArchiveEntry& entry) {
    std::optional<std::vector<uint8_t>> bytes = decode_entry(archive, entry);
    // The test of bytes comes first because a failed decode has no stream to convert.
    if (bytes && entry.method == MethodSpb) return spb_bmp_file(*bytes);
    return bytes;
}

std::optional<std::vector<uint8_t>> read_resource(GraphicsFloor& state, std::string_view name) {
    std::optional<ResourceBytes> found = read_resource_bytes(state, name);
    if (!found) return std::nullopt;
    if (found->spb) return spb_bmp_file(found->bytes);
    return std::move(found->bytes);
}

}  // namespace kaleid
