// Outside bytes through the engine's whole picture path: an image tag (mode,
// cells, mask, filters) naming a file that holds the bytes, found as a loose
// file or as an entry of arc.kla, stored, LZSS-compressed or SPB. Whatever
// loads is then drawn, so that any size it claims meets the blits too.
//
//   byte 0    bits 0-1 where the bytes lie (loose, stored, LZSS, SPB entry),
//             bits 2-3 the file's name, bit 4 jpegmode
//   byte 1    the tag
//   bytes 2-3 the entry's unpacked size / 4 (big-endian)
//   the rest  the file's bytes (the entry's stored bytes)
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "archive/archive.h"
#include "engine/errors.h"
#include "private_game_dir.h"
#include "graphics/blit.h"
#include "graphics/images.h"
#include "graphics/surface.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/engine_state.h"

namespace {

const char* const names[] = {"p.bmp", "p.jpg", "p.png", "p.gif"};
const char* const tags[] = {
    "%s",
    ":c;%s",
    ":a;%s",
    ":l;%s",
    ":r;%s",
    ":#ff00ff;%s",
    ":!3;%s",
    ":a/3,100,0;%s",
    ":c/2,<50,80>,3;%s",
    ":l/5,10,1;%s",
    ":m%s;%s",
    "<b128>%s",
    "<rgb255,0,128>:c/4,10,1;%s",
    "<b300>:m%s;%s",
};
constexpr size_t TagCount = sizeof tags / sizeof tags[0];

// A plain write: the file lives for one run, so it needs no durability.
void write_plain(const char* name, const std::string& bytes) {
    FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
}

void put_be(std::string& out, uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// arc.kla with one entry holding `data` as stored.
std::string one_entry_archive(const std::string& name, uint8_t method, const std::string& data, uint32_t unpacked) {
    std::string out;
    put_be(out, 1, 2);
    put_be(out, static_cast<uint32_t>(6 + name.size() + 1 + 13), 4);
    out += name;
    out.push_back('\0');
    out.push_back(static_cast<char>(method));
    put_be(out, 0, 4);
    put_be(out, static_cast<uint32_t>(data.size()), 4);
    put_be(out, unpacked, 4);
    return out + data;
}

std::string tag_text(size_t index, const std::string& name) {
    std::string tag = tags[index % TagCount];
    for (size_t at; (at = tag.find("%s")) != std::string::npos;) tag.replace(at, 2, name);
    return tag;
}

void draw(kaleid::Surface& picture) {
    if (!kaleid::surface_has_image(picture)) return;
    if (picture.pixels.size() != static_cast<size_t>(picture.stride) * static_cast<size_t>(picture.height))
        std::abort();
    kaleid::Surface screen;
    kaleid::create_surface(screen, 48, 32);
    kaleid::blit_surface_sized(40, 30, picture, screen, nullptr, -3, -5, kaleid::BlendMethod::Table);
    kaleid::blit_surface_transformed(picture, screen, 20, 12, 70, 150, 33);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    kaleid::fuzz::enter_private_game_dir(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    static kaleid::EngineState* state = [] {
        auto* s = new kaleid::EngineState;
        static kaleid::BackendOptions options;
        std::string error;
        s->backend = kaleid::make_headless_backend(options, &error).release();
        if (!s->backend) std::abort();
        return s;
    }();
    const uint8_t place = data[0] & 3;
    const std::string name = names[data[0] >> 2 & 3];
    const std::string bytes(reinterpret_cast<const char*>(data) + 4, size - 4);
    const uint32_t unpacked = (uint32_t{data[2]} << 8 | data[3]) * 4;
    std::remove(name.c_str());
    std::remove("arc.kla");
    if (place == 0) {
        write_plain(name.c_str(), bytes);
    } else {
        static const uint8_t methods[] = {0, kaleid::MethodStored, kaleid::MethodLzss, kaleid::MethodSpb};
        write_plain("arc.kla", one_entry_archive(name, methods[place], bytes, place == 1 ? size - 4 : unpacked));
    }
    state->resources.archives = kaleid::ArchiveSettings{};
    state->resources.archives.enabled = place != 0;
    state->images = kaleid::ImageLoadState{};
    state->images.jpeg_mode = data[0] & 0x10;
    state->reporting_error = false;
    kaleid::Surface picture;
    try {
        kaleid::run_with_resource_errors(*state, [&] { kaleid::load_image(*state, picture, tag_text(data[1], name)); });
    } catch (const kaleid::ScriptError&) {
        return 0;
    }
    draw(picture);
    return 0;
}
