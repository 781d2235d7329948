// Music decoded while it plays: any file libsndfile reads (RIFF wave in its
// codecs, Ogg Vorbis, MP3, FLAC, …), from a file on disk or from bytes that
// came out of an archive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_stream.h"

namespace kaleid {

// nullptr with `error` set when the file is no sound that can be read.
std::unique_ptr<AudioStream> open_file_stream(const std::string& path, std::string* error);
std::unique_ptr<AudioStream> open_memory_stream(std::vector<uint8_t> bytes, std::string* error);

}  // namespace kaleid
