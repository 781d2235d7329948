// The tests' own writer of a sound that is tiny on disk and huge decoded: a
// FLAC stream (whatever its file is called) of 16-bit stereo silence at
// 44100 Hz in blocks of 65535 frames, each channel a constant subframe, so
// that every block takes 17 bytes.
#pragma once

#include <cstdint>
#include <string>

namespace kaleid::test {

inline uint8_t flac_crc8(const std::string& bytes, size_t from) {
    uint8_t crc = 0;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc ^= static_cast<uint8_t>(bytes[i]);
        for (int b = 0; b < 8; ++b) crc = static_cast<uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

inline uint16_t flac_crc16(const std::string& bytes, size_t from) {
    uint16_t crc = 0;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc = static_cast<uint16_t>(crc ^ (static_cast<uint8_t>(bytes[i]) << 8));
        for (int b = 0; b < 8; ++b) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x8005 : crc << 1);
    }
    return crc;
}

inline std::string silent_flac(uint32_t blocks) {
    constexpr uint32_t Block = 65535;
    const uint64_t total = uint64_t{blocks} * Block;
    std::string out = "fLaC";
    out += std::string("\x80\x00\x00\x22", 4);  // the last metadata block: STREAMINFO, 34 bytes
    for (int i = 0; i < 2; ++i) out += std::string("\xFF\xFF", 2);  // block sizes
    out.append(6, '\0');                                              // frame sizes unknown
    const uint64_t packed = (uint64_t{44100} << 44) | (uint64_t{1} << 41) | (uint64_t{15} << 36) | total;
    for (int i = 7; i >= 0; --i) out += static_cast<char>((packed >> (8 * i)) & 0xFF);
    out.append(16, '\0');  // no MD5 signature
    for (uint32_t n = 0; n < blocks; ++n) {
        size_t start = out.size();
        out += std::string("\xFF\xF8\x79\x18", 4);  // fixed blocks; size at the end; 44100 Hz; stereo 16-bit
        if (n < 0x80) {
            out += static_cast<char>(n);
        } else {  // the frame number, UTF-8 coded (n < 2048)
            out += static_cast<char>(0xC0 | (n >> 6));
            out += static_cast<char>(0x80 | (n & 0x3F));
        }
        out += std::string("\xFF\xFE", 2);  // block size − 1
        out += static_cast<char>(flac_crc8(out, start));
        out.append(6, '\0');  // two constant subframes of value 0
        uint16_t crc = flac_crc16(out, start);
        out += static_cast<char>(crc >> 8);
        out += static_cast<char>(crc & 0xFF);
    }
    return out;
}

}  // namespace kaleid::test
