/*
 * Turns a sound's name into decoded samples: find_sound applies the checks that silence a sound,
 * reads its bytes, and sends them to the decoder either directly or through the plug-in registered
 * for the extension. expand_sound offers the plug-in step alone to callers that already hold the
 * bytes. Plug-ins work on files, so a conversion passes through the temporary directory and comes
 * back as bytes.
 */
#include "sound/sound_files.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "engine/errors.h"
#include "engine/load_errors.h"
#include "engine/modes.h"
#include "graphics/resource_files.h"
#include "platform/audio_decode.h"
#include "platform/files.h"
#include "sound/floor.h"
#include "sound/library_cache.h"

namespace kaleid {
namespace {

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The comparison is exact, so the extension must arrive in lower case, as sound_extension gives
// it. The entry conv|xyz matches xyz; an entry without a bar is passed over.
const std::string* find_plugin(const SoundFloor& state, std::string_view extension) {
    for (const std::string& entry : state.sound.plugins) {
        size_t bar = entry.find('|');
        if (bar != std::string::npos && std::string_view(entry).substr(bar + 1) == extension) return &entry;
    }
    return nullptr;
}

// A sound plug-in's "expand" writes a wave converted from the source file.
using ExpandFunction = int (*)(const char* source, const char* destination);

std::optional<std::vector<uint8_t>> expand_with_plugin(SoundFloor& state, const std::string& entry,
                                                       std::string_view name, const std::vector<uint8_t>& bytes,
                                                       const char* output_name) {
    auto expand = reinterpret_cast<ExpandFunction>(
        library_function(state, std::string_view(entry).substr(0, entry.find('|')), "expand"));
    const std::string& temp = state.app.temp_dir;
    // Checked before any file is written, so this return leaves nothing to remove.
    if (!expand || temp.empty()) return std::nullopt;
    // The plug-in reads a file; a sound from an archive gets one first.
    std::optional<std::string> source = resolve_path(name);
    // Each output has its own source copy, so no two users share a file.
    std::string destination = temp + "/" + output_name;
    std::string copy = destination + ".src";
    if (!source) {
        if (!write_file_atomic(copy, bytes.data(), bytes.size())) return std::nullopt;
        source = copy;
    }
    // An output left from an earlier run would otherwise be read back as this sound if the plug-in
    // wrote nothing.
    std::remove(destination.c_str());
    expand(source->c_str(), destination.c_str());
    // The plug-in's return value is ignored; whether its output can be read decides success.
    std::optional<std::vector<uint8_t>> converted = read_whole_file(destination);
    std::remove(destination.c_str());
    // Only the copy is removed, never a loose source file. When no copy was made, the call merely
    // fails.
    std::remove(copy.c_str());
    return converted;
}

}  // namespace

void missing_sound_file(SoundFloor& state, std::string_view name) {
    if (!load_errors_suppressed(state)) report_error(state, "ロードエラー", msg("ファイル%sを開けません。", {name}));
}

std::string sound_extension(std::string_view name) {
    size_t slash = name.find_last_of("\\/");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return "";
    // se.old/Door.WAV gives wav, while se.old/door has returned an empty string above.
    std::string ext(name.substr(dot + 1));
    for (char& c : ext) c = lower_ascii(c);
    return ext;
}

ExpandedSound expand_sound(SoundFloor& state, std::string_view name, const std::vector<uint8_t>& bytes,
                           const char* output_name) {
    ExpandedSound expanded;
    const std::string* plugin = find_plugin(state, sound_extension(name));
    if (!plugin) return expanded;
    expanded.has_plugin = true;
    expanded.bytes = expand_with_plugin(state, *plugin, name, bytes, output_name);
    return expanded;
}

FoundSound find_sound(SoundFloor& state, std::string_view name, SoundUse use) {
    const SoundState& sound = state.sound;
    // These checks come before the file is read, so a missing file raises no error while sound is
    // off or skipping silences it.
    if (name.empty() || !sound.sound_on) return {};
    if (skip_mode_on(state) && !sound.wave_demo) return {};
    auto cannot_open = [&]() -> FoundSound {
        if (!(use == SoundUse::ChannelPlay && sound.no_dwave_errors)) missing_sound_file(state, name);
        return {};
    };

    std::optional<std::vector<uint8_t>> bytes = read_resource(state, name);
    if (!bytes) return cannot_open();
    std::string extension = sound_extension(name);
    // For the wave player and channel loading, ogg is like any foreign format: without a plug-in
    // it is a load error.
    bool native = extension == "wav" || (use == SoundUse::ChannelPlay && extension == "ogg");
    bool ogg = native && extension == "ogg";
    if (!native) {
        const std::string* plugin = find_plugin(state, extension);
        if (!plugin) return cannot_open();
        bytes = expand_with_plugin(state, *plugin, name, *bytes, "Kaleidtmp.wav");
        // A plug-in that fails is silent, unlike a missing one, which is a load error.
        if (!bytes) return {};
    }

    // A sound that would take the decoded-sound budget past its end is one
    // the engine cannot open.
    bool over_budget = false;
    std::shared_ptr<AudioClip> clip = decode_audio(*bytes, nullptr, &over_budget);
    if (over_budget) return cannot_open();
    FoundSound found;
    // Set even when decoding gave no clip, so the caller can tell an unreadable file from a sound
    // that is not to play.
    found.goes_ahead = true;
    // Ogg effects get at least a second: shorter ones end in silence.
    if (clip && ogg && clip->frames() < static_cast<size_t>(clip->rate))
        clip->samples.resize(static_cast<size_t>(clip->rate) * 2, 0);
    // The clip becomes const here, so padding has to come first: at a rate of 22050, 10000 frames
    // have grown to 44100 samples, two for each frame of one second.
    found.clip = std::move(clip);
    return found;
}

}  // namespace kaleid
