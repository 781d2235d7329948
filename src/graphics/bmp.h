// BMP files straight to and from a Surface's bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/surface.h"

namespace kaleid {

// Reads a BMP file image into the Surface's bitmap, replacing it. 8-bit files
// stay 8-bit (palette of 256 entries); 1- and 4-bit files become 8-bit with
// the same indices; 16-, 24- and 32-bit files become 24-bit. The header is
// checked against the file; rows the file does not hold stay zero. False,
// leaving no bitmap, for a file that is not a BMP the engine can read.
bool dib_from_bmp_memory(Surface& surface, const uint8_t* data, size_t size);
// The same from a file named the script's way; false also when it is missing.
bool dib_load_bmp_file(Surface& surface, std::string_view path);
// The old picture and its tag released first.
bool surface_load_bmp_file(Surface& surface, std::string_view path);

// An uncompressed BMP file of the bitmap (24-bit, or 8-bit with its palette).
std::vector<uint8_t> encode_bmp(const Surface& surface);
// Writes encode_bmp atomically to a new or existing file.
bool dib_save_bmp_file(const Surface& surface, std::string_view path);

}  // namespace kaleid
