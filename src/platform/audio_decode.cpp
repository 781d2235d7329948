#include "platform/audio_decode.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "platform/sndfile_memory.h"

namespace kaleid {
namespace {

uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

size_t find_tag(const std::vector<uint8_t>& b, const char* tag, size_t from) {
    for (size_t i = from; i + 4 <= b.size(); ++i)
        if (std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(i))) return i;
    return b.size();
}

// The engine's channels always found a wave's "fmt " and "data" by scanning
// for them, whatever came before; files that depend on it (a damaged RIFF
// header, say) still play when they hold plain 8- or 16-bit PCM.
std::shared_ptr<AudioClip> decode_scanned_pcm(const std::vector<uint8_t>& b) {
    size_t fmt = find_tag(b, "fmt ", 0);
    if (fmt + 24 > b.size()) return nullptr;
    uint32_t fmt_size = le(b, fmt + 4, 4);
    size_t tag = le(b, fmt + 8, 2), channels = le(b, fmt + 10, 2), bits = le(b, fmt + 22, 2);
    int32_t rate = static_cast<int32_t>(le(b, fmt + 12, 4));
    if (tag != 1 || channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 1000 || rate > 384000)
        return nullptr;
    size_t data = find_tag(b, "data", fmt + 8 + std::min<size_t>(fmt_size, b.size()));
    if (data + 8 > b.size()) return nullptr;
    size_t frame_bytes = channels * bits / 8;
    size_t size = std::min<size_t>(le(b, data + 4, 4), b.size() - data - 8);
    size_t frames = std::min<size_t>(size / frame_bytes, static_cast<size_t>(MaxClipFrames));
    auto clip = std::make_shared<AudioClip>();
    clip->rate = rate;
    clip->samples.reserve(frames * 2);
    const uint8_t* p = b.data() + data + 8;
    for (size_t f = 0; f < frames; ++f, p += frame_bytes) {
        for (size_t c = 0; c < 2; ++c) {
            const uint8_t* s = p + (channels == 2 ? c : 0) * (bits / 8);
            clip->samples.push_back(bits == 8 ? static_cast<int16_t>((s[0] - 128) * 256)
                                              : static_cast<int16_t>(s[0] | (s[1] << 8)));
        }
    }
    return clip;
}

}  // namespace

std::shared_ptr<AudioClip> decode_audio(const std::vector<uint8_t>& bytes, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return std::shared_ptr<AudioClip>();
    };
    if (bytes.empty()) return fail("empty file");
    MemoryFile file{&bytes};
    SF_VIRTUAL_IO io = memory_file_io();
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) {
        std::string why = sf_strerror(nullptr);
        if (auto scanned = decode_scanned_pcm(bytes)) return scanned;
        return fail(why);
    }
    // Rates far outside what any sound card plays are a damaged header.
    if (info.channels < 1 || info.channels > 64 || info.samplerate < 1000 || info.samplerate > 384000) {
        sf_close(sf);
        return fail("unsupported channel count or sample rate");
    }

    auto clip = std::make_shared<AudioClip>();
    clip->rate = info.samplerate;
    const int64_t limit = MaxClipFrames;
    // The header's length is only a hint: a damaged one may claim far more
    // than the file holds.
    int64_t hint = std::min<int64_t>({info.frames, limit, static_cast<int64_t>(bytes.size())});
    if (hint > 0) clip->samples.reserve(static_cast<size_t>(hint) * 2);
    const size_t channels = static_cast<size_t>(info.channels);
    // 16-bit PCM read as 16-bit samples is the same as read as floats and
    // rounded back, without the two conversions.
    const bool pcm16 = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
    std::vector<float> block(pcm16 ? 0 : 4096 * channels);
    std::vector<int16_t> block16(pcm16 ? 4096 * channels : 0);
    int64_t total = 0;
    while (total < limit) {
        sf_count_t want = static_cast<sf_count_t>(std::min<int64_t>(4096, limit - total));
        sf_count_t got = pcm16 ? sf_readf_short(sf, block16.data(), want)
                               : sf_readf_float(sf, block.data(), want);
        if (got <= 0) break;
        const size_t at = clip->samples.size(), n = static_cast<size_t>(got);
        clip->samples.resize(at + 2 * n);
        int16_t* out = clip->samples.data() + at;
        const size_t second = channels > 1 ? 1 : 0;
        if (pcm16) {
            for (size_t f = 0; f < n; ++f) {
                out[2 * f] = block16[f * channels];
                out[2 * f + 1] = block16[f * channels + second];
            }
        } else {
            for (size_t f = 0; f < n; ++f) {
                out[2 * f] = float_to_sample(block[f * channels]);
                out[2 * f + 1] = float_to_sample(block[f * channels + second]);
            }
        }
        total += got;
    }
    sf_close(sf);
    return clip;
}

}  // namespace kaleid
