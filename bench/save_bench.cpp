// Saving and loading a full scene (three standing pictures, 50 sprites and a
// full page of text) beside writing and reading the same number of bytes with
// plain file I/O in the same run. The save goes through a new file flushed to
// the disk and renamed, so the plain write is flushed too. A load also decodes
// the pictures and recomposes the screen, so the reading and checking of the
// file is reported on its own as well. Goal: within 3×.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "graphics/images.h"
#include "graphics/screen.h"
#include "graphics/sprites.h"
#include "platform/platform.h"
#include "save/save_record.h"
#include "save/save_slots.h"
#include "save/save_state.h"
#include "shell/engine_state.h"
#include "text/text_window.h"

namespace {

constexpr int32_t Width = 800, Height = 600;

void write_bmp(const char* path, int32_t w, int32_t h, uint8_t shade) {
    const uint32_t row = (static_cast<uint32_t>(w) * 3 + 3) & ~3u, size = 54 + row * static_cast<uint32_t>(h);
    std::vector<uint8_t> f(size, shade);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    std::memset(f.data(), 0, 54);
    f[0] = 'B', f[1] = 'M';
    put32(2, size), put32(10, 54), put32(14, 40), put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    f[26] = 1, f[28] = 24;
    FILE* out = std::fopen(path, "wb");
    if (!out || std::fwrite(f.data(), 1, f.size(), out) != f.size()) std::perror(path);
    if (out) std::fclose(out);
}

size_t file_bytes(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fclose(f);
    return n > 0 ? static_cast<size_t>(n) : 0;
}

void plain_write(const std::vector<uint8_t>& bytes) {
    int fd = ::open("plain.dat", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::perror("plain");
    ::fsync(fd);
    ::close(fd);
}

void plain_read(std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen("plain.dat", "rb");
    if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::perror("plain read");
    if (f) std::fclose(f);
}

}  // namespace

int main() {
    char dir[] = "/tmp/kaleid-save-bench-XXXXXX";
    if (!::mkdtemp(dir) || ::chdir(dir) != 0) {
        std::perror("temporary directory");
        return 1;
    }
    write_bmp("stand.bmp", 200, 400, 0x80);
    write_bmp("sprite.bmp", 32, 32, 0x40);
    std::string error;
    std::unique_ptr<kaleid::Backend> backend = kaleid::make_headless_backend({}, &error);
    if (!backend) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto state = std::make_unique<kaleid::EngineState>();
    state->backend = backend.get();
    state->script.screen_width = Width;
    state->script.screen_height = Height;
    std::string script = "*define\ngame\n*start\nsavegame 1\nend\n";
    state->script.buffer.assign(script.begin(), script.end());
    state->script.buffer.push_back('\0');
    state->script.length = static_cast<int32_t>(script.size());
    state->script_pos = static_cast<int32_t>(script.find("savegame"));
    kaleid::create_screen_surfaces(*state, Width, Height);
    kaleid::reset_text_window(*state);
    state->scene.bg_name = "#336699";
    for (size_t i = 0; i < 3; ++i) {
        kaleid::StandingPicture& p = state->scene.stand[i];
        p.name = "stand.bmp";
        kaleid::load_image(*state, p.surface, p.name);
        p.x = static_cast<int32_t>(i) * 250;
    }
    for (int32_t n = 0; n < 50; ++n) {
        kaleid::SpriteSlot& s = state->screen.sprites.slots[static_cast<size_t>(n)];
        s.tag = "sprite.bmp";
        kaleid::load_image(*state, s.surface, s.tag);
        s.visible = true;
        s.x = n * 14, s.y = n * 10;
    }
    // A full page: 16 lines of 23 two-byte characters.
    for (int line = 0; line < 16; ++line) {
        for (int c = 0; c < 23; ++c) state->text_output.page_text += "\x82\xa0";
        state->text_output.page_text += '\n';
    }
    for (int32_t i = 0; i < 200; ++i) {
        state->variables.numeric[static_cast<size_t>(i)] = i;
        state->variables.strings[static_cast<size_t>(i)] = "value " + std::to_string(i);
    }

    // Each save starts from a fresh save point, so the snapshot is written every time.
    auto save = [&] {
        kaleid::take_save_point(*state);
        kaleid::save_slot(*state, 1);
    };
    auto load = [&] { kaleid::load_slot(*state, 1); };
    save();
    const size_t bytes = file_bytes("save1.dat");
    std::vector<uint8_t> data(bytes, 0x5A), into(bytes);
    auto write_plain = [&] { plain_write(data); };
    auto read_plain = [&] { plain_read(into); };
    const kaleid::bench::InTurns saving = kaleid::bench::best_in_turns(5, 20, write_plain, 20, save);
    const kaleid::bench::InTurns loading = kaleid::bench::best_in_turns(5, 200, read_plain, 20, load);
    // The file's own part of a load: reading it and checking every field.
    const kaleid::SaveLayout layout = kaleid::save_layout(*state);
    std::vector<uint8_t> file(bytes);
    volatile bool parsed = false;
    auto read_and_parse = [&] {
        FILE* f = std::fopen("save1.dat", "rb");
        if (!f || std::fread(file.data(), 1, file.size(), f) != file.size()) std::perror("save1.dat");
        if (f) std::fclose(f);
        parsed = kaleid::parse_save_file(file, layout).has_value();
    };
    const kaleid::bench::InTurns reading = kaleid::bench::best_in_turns(5, 200, read_plain, 200, read_and_parse);
    std::printf("save file: %zu bytes\n", bytes);
    std::printf("save   %8.3f ms  plain write + fsync %8.3f ms  ratio %.2f (goal 3)\n", saving.measured * 1e3,
                saving.baseline * 1e3, saving.ratio());
    std::printf("load   %8.3f ms  plain read          %8.3f ms  ratio %.2f (goal 3)\n", loading.measured * 1e3,
                loading.baseline * 1e3, loading.ratio());
    std::printf("  of it, reading and checking the file %8.3f ms, ratio %.2f; the rest rebuilds the screen\n",
                reading.measured * 1e3, reading.ratio());
    ::unlink("save1.dat");
    ::unlink("plain.dat");
    ::unlink("stand.bmp");
    ::unlink("sprite.bmp");
    ::chdir("/");
    ::rmdir(dir);
    return 0;
}
