// The tests' own writer of one kind of hostile JPEG: a progressive grey
// picture whose DC scan is repeated `scans` times. Every block's difference
// is 0 (the one-bit code "0"), so each scan is ⌈blocks / 8⌉ bytes and a small
// file makes a decoder walk the whole picture once a scan.
#pragma once

#include <cstdint>
#include <string>

namespace kaleid::test {

inline void jpeg_put16(std::string& out, uint32_t v) {
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
}

inline std::string progressive_scans_jpeg(uint32_t width, uint32_t height, int scans) {
    std::string out = "\xFF\xD8";
    out += "\xFF\xDB";  // one quantisation table, all ones
    jpeg_put16(out, 67);
    out += '\0';
    out.append(64, '\1');
    out += "\xFF\xC2";  // progressive frame, one 8-bit component
    jpeg_put16(out, 11);
    out += '\x08';
    jpeg_put16(out, height);
    jpeg_put16(out, width);
    out += std::string("\x01\x01\x11\x00", 4);
    out += "\xFF\xC4";  // DC table 0: one code of length 1, for category 0
    jpeg_put16(out, 20);
    out += '\0';
    out += '\1';
    out.append(15, '\0');
    out += '\0';
    const uint64_t blocks = uint64_t{(width + 7) / 8} * ((height + 7) / 8);
    std::string data(static_cast<size_t>(blocks / 8), '\0');
    if (blocks % 8) data += static_cast<char>(0xFF >> (blocks % 8));  // padded with ones
    for (int i = 0; i < scans; ++i) {
        out += "\xFF\xDA";  // DC first scan of the component
        jpeg_put16(out, 8);
        out += std::string("\x01\x01\x00\x00\x00\x00", 6);
        out += data;
    }
    out += "\xFF\xD9";
    return out;
}

}  // namespace kaleid::test
