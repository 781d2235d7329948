// Resources as the files they stand for, for readers that take a file's
// bytes: readfile, the sound players, the archive tool. An archive keeps a
// BMP picture as its SPB stream; the file is the 24-bit BMP file that stream
// decodes to. Pictures decode such an entry straight instead.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "archive/archive.h"

namespace kaleid {

struct GraphicsFloor;

// The 24-bit BMP file of an SPB stream; nullopt when the stream does not decode.
std::optional<std::vector<uint8_t>> spb_bmp_file(const std::vector<uint8_t>& stream);

// The entry's file: decode_entry's bytes, an SPB entry's as its BMP file.
std::optional<std::vector<uint8_t>> decode_entry_file(FILE* archive, const ArchiveEntry& entry);

// The bytes of a named resource (an archived SPB picture as a BMP file);
// nullopt when it is nowhere to be found.
std::optional<std::vector<uint8_t>> read_resource(GraphicsFloor& state, std::string_view name);

}  // namespace kaleid
