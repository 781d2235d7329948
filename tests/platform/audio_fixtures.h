// Sound fixtures the tests make themselves: wave files written byte by byte
// (PCM and µ-law), other codecs through a tiny libsndfile writer that only the
// tests use, and a reader for the recordings the engine writes.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace kaleid::test {

// A square-ish tone: `channels` interleaved, amplitude `level`, a period of
// `period` frames; the right channel is half the left so the two can be told apart.
inline std::vector<int16_t> test_tone(size_t frames, int channels, int16_t level = 12000, size_t period = 50) {
    std::vector<int16_t> out;
    for (size_t f = 0; f < frames; ++f) {
        int16_t v = (f % period) < period / 2 ? level : static_cast<int16_t>(-level);
        out.push_back(v);
        if (channels == 2) out.push_back(static_cast<int16_t>(v / 2));
    }
    return out;
}

inline void put_le(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// RIFF wave of a fmt chunk, any chunks after it, and a data chunk.
inline std::string riff_file(const std::string& fmt, const std::string& extra_chunks, const std::string& data) {
    std::string body = "WAVEfmt ";
    put_le(body, static_cast<uint32_t>(fmt.size()), 4);
    body += fmt;
    body += extra_chunks;
    body += "data";
    put_le(body, static_cast<uint32_t>(data.size()), 4);
    body += data;
    if (data.size() % 2) body += '\0';
    std::string out = "RIFF";
    put_le(out, static_cast<uint32_t>(body.size()), 4);
    return out + body;
}

// The common fmt fields; tags other than PCM get an empty extension.
inline std::string riff_wave(uint16_t tag, int rate, int channels, int bits, const std::string& data,
                             const std::string& extra_chunks = "") {
    std::string fmt;
    int block = channels * bits / 8;
    put_le(fmt, tag, 2);
    put_le(fmt, static_cast<uint32_t>(channels), 2);
    put_le(fmt, static_cast<uint32_t>(rate), 4);
    put_le(fmt, static_cast<uint32_t>(rate * block), 4);
    put_le(fmt, static_cast<uint32_t>(block), 2);
    put_le(fmt, static_cast<uint32_t>(bits), 2);
    if (tag != 1) put_le(fmt, 0, 2);
    return riff_file(fmt, extra_chunks, data);
}

// PCM wave of 8 or 16 bits from 16-bit samples.
inline std::string pcm_wave(int rate, int channels, int bits, const std::vector<int16_t>& samples) {
    std::string data;
    for (int16_t s : samples) {
        if (bits == 8) data += static_cast<char>((s >> 8) + 128);
        else put_le(data, static_cast<uint16_t>(s), 2);
    }
    return riff_wave(1, rate, channels, bits, data);
}

// G.711 µ-law of one sample.
inline uint8_t ulaw_byte(int16_t sample) {
    int s = sample;
    int sign = s < 0 ? 0x80 : 0;
    if (s < 0) s = -s;
    s = std::min(s, 32635) + 0x84;
    int exponent = 7;
    for (int mask = 0x4000; (s & mask) == 0 && exponent > 0; mask >>= 1) --exponent;
    int mantissa = (s >> (exponent + 3)) & 0x0F;
    return static_cast<uint8_t>(~(sign | (exponent << 4) | mantissa));
}

inline std::string ulaw_wave(int rate, int channels, const std::vector<int16_t>& samples) {
    std::string data;
    for (int16_t s : samples) data += static_cast<char>(ulaw_byte(s));
    std::string fact = "fact";
    put_le(fact, 4, 4);
    put_le(fact, static_cast<uint32_t>(samples.size() / static_cast<size_t>(channels)), 4);
    return riff_wave(7, rate, channels, 8, data, fact);
}

// The only use of libsndfile in the tests (and the music bench): codecs too
// involved to write by hand (IMA ADPCM, Ogg Vorbis, MP3), encoded into memory.
inline std::string encode_with_libsndfile(int format, int rate, int channels, const std::vector<int16_t>& samples) {
    struct Sink {
        std::string bytes;
        sf_count_t at = 0;
    } sink;
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* u) { return static_cast<sf_count_t>(static_cast<Sink*>(u)->bytes.size()); };
    io.seek = [](sf_count_t off, int whence, void* u) {
        auto* s = static_cast<Sink*>(u);
        sf_count_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? static_cast<sf_count_t>(s->bytes.size()) : 0;
        s->at = base + off;
        return s->at;
    };
    io.read = [](void* out, sf_count_t n, void* u) {
        auto* s = static_cast<Sink*>(u);
        sf_count_t left = std::max<sf_count_t>(0, static_cast<sf_count_t>(s->bytes.size()) - s->at);
        n = std::min(n, left);
        std::memcpy(out, s->bytes.data() + s->at, static_cast<size_t>(n));
        s->at += n;
        return n;
    };
    io.write = [](const void* in, sf_count_t n, void* u) {
        auto* s = static_cast<Sink*>(u);
        if (s->bytes.size() < static_cast<size_t>(s->at + n)) s->bytes.resize(static_cast<size_t>(s->at + n));
        std::memcpy(s->bytes.data() + s->at, in, static_cast<size_t>(n));
        s->at += n;
        return n;
    };
    io.tell = [](void* u) { return static_cast<Sink*>(u)->at; };
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
    if (!f) throw std::runtime_error(std::string("test writer: ") + sf_strerror(nullptr));
    sf_write_short(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(f);
    return sink.bytes;
}

// MP3 frames wrapped in a wave file (format tag 0x55), as some games ship voices.
inline std::string mp3_in_wave(int rate, int channels, const std::vector<int16_t>& samples) {
    std::string mp3 = encode_with_libsndfile(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, rate, channels, samples);
    if (mp3.compare(0, 3, "ID3") == 0) {
        size_t size = (static_cast<size_t>(mp3[6] & 0x7F) << 21) | (static_cast<size_t>(mp3[7] & 0x7F) << 14) |
                      (static_cast<size_t>(mp3[8] & 0x7F) << 7) | static_cast<size_t>(mp3[9] & 0x7F);
        mp3 = mp3.substr(10 + size);
    }
    std::string fmt;
    put_le(fmt, 0x55, 2);
    put_le(fmt, static_cast<uint32_t>(channels), 2);
    put_le(fmt, static_cast<uint32_t>(rate), 4);
    put_le(fmt, 16000, 4);
    put_le(fmt, 1, 2);
    put_le(fmt, 0, 2);
    put_le(fmt, 12, 2);   // MPEGLAYER3WAVEFORMAT extra bytes
    put_le(fmt, 1, 2);    // wID
    put_le(fmt, 2, 4);    // fdwFlags
    put_le(fmt, 417, 2);  // nBlockSize
    put_le(fmt, 1, 2);    // nFramesPerBlock
    put_le(fmt, 1393, 2); // nCodecDelay
    std::string fact = "fact";
    put_le(fact, 4, 4);
    put_le(fact, static_cast<uint32_t>(samples.size() / static_cast<size_t>(channels)), 4);
    return riff_file(fmt, fact, mp3);
}

// What a recording holds, read straight from its header and data.
struct Recording {
    bool valid = false;
    uint32_t riff_size = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<int16_t> samples;  // interleaved stereo
    size_t frames() const { return samples.size() / 2; }
};

inline uint32_t get_le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

inline Recording read_recording(const std::string& bytes) {
    Recording r;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0 ||
        bytes.compare(36, 4, "data") != 0)
        return r;
    r.riff_size = get_le(bytes, 4, 4);
    r.channels = static_cast<int>(get_le(bytes, 22, 2));
    r.rate = static_cast<int>(get_le(bytes, 24, 4));
    r.bits = static_cast<int>(get_le(bytes, 34, 2));
    uint32_t data = get_le(bytes, 40, 4);
    if (get_le(bytes, 20, 2) != 1 || r.riff_size != 36 + data || bytes.size() < 44 + static_cast<size_t>(data))
        return r;
    for (size_t i = 0; i + 1 < data; i += 2) r.samples.push_back(static_cast<int16_t>(get_le(bytes, 44 + i, 2)));
    r.valid = true;
    return r;
}

// Peak absolute sample over a range of frames.
inline int peak(const std::vector<int16_t>& stereo, size_t from_frame, size_t to_frame) {
    int p = 0;
    for (size_t i = from_frame * 2; i < to_frame * 2 && i < stereo.size(); ++i) p = std::max(p, std::abs(int{stereo[i]}));
    return p;
}

}  // namespace kaleid::test
