#include "platform/audio_decode.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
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

std::atomic<int64_t> live_clip_bytes{0};

// Gives the clip's samples back to the budget when the last voice lets go
// of it, on whichever thread that happens.
struct BudgetRelease {
    int64_t bytes;
    void operator()(AudioClip* clip) const {
        live_clip_bytes -= bytes;
        delete clip;
    }
};

std::shared_ptr<AudioClip> charged(std::unique_ptr<AudioClip> clip) {
    int64_t bytes = static_cast<int64_t>(clip->samples.capacity() * sizeof(int16_t));
    live_clip_bytes += bytes;
    return std::shared_ptr<AudioClip>(clip.release(), BudgetRelease{bytes});
}

// The frames a new clip may hold: the clip limit, or less where the budget
// has less left.
struct FrameLimit {
    int64_t frames;
    bool by_budget;
};

FrameLimit frame_limit() {
    int64_t left = std::max<int64_t>(DecodedSoundBudget - live_clip_bytes.load(), 0) / 4;
    return left < MaxClipFrames ? FrameLimit{left, true} : FrameLimit{MaxClipFrames, false};
}

// The engine's channels always found a wave's "fmt " and "data" by scanning
// for them, whatever came before; files that depend on it (a damaged RIFF
// header, say) still play when they hold plain 8- or 16-bit PCM.
std::unique_ptr<AudioClip> decode_scanned_pcm(const std::vector<uint8_t>& b, FrameLimit limit, bool& over) {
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
    size_t frames = std::min<size_t>(size / frame_bytes, static_cast<size_t>(limit.frames));
    if (limit.by_budget && size / frame_bytes > frames) {
        over = true;
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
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

int64_t decoded_sound_bytes() { return live_clip_bytes.load(); }

std::shared_ptr<AudioClip> decode_audio(const std::vector<uint8_t>& bytes, std::string* error, bool* over_budget) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return std::shared_ptr<AudioClip>();
    };
    bool over = false;
    auto past_budget = [&]() {
        if (over_budget) *over_budget = true;
        return fail("the decoded sound budget is used up");
    };
    const FrameLimit budget = frame_limit();
    if (bytes.empty()) return fail("empty file");
    MemoryFile file{&bytes};
    SF_VIRTUAL_IO io = memory_file_io();
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) {
        std::string why = sf_strerror(nullptr);
        if (auto scanned = decode_scanned_pcm(bytes, budget, over)) return charged(std::move(scanned));
        return over ? past_budget() : fail(why);
    }
    // Rates far outside what any sound card plays are a damaged header.
    if (info.channels < 1 || info.channels > 64 || info.samplerate < 1000 || info.samplerate > 384000) {
        sf_close(sf);
        return fail("unsupported channel count or sample rate");
    }

    auto clip = std::make_unique<AudioClip>();
    clip->rate = info.samplerate;
    const int64_t limit = budget.frames;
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
    // At the budget's end, a sound with more to come is refused whole.
    if (budget.by_budget && total >= limit) {
        float probe[64];  // one frame of at most 64 channels
        if (sf_readf_float(sf, probe, 1) > 0) {
            sf_close(sf);
            return past_budget();
        }
    }
    sf_close(sf);
    return charged(std::move(clip));
}

}  // namespace kaleid
