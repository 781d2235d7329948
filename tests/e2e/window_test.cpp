// The real binary in a window, on a virtual X display (skipped where xvfb-run
// is missing): --auto-click and --record-audio work there as they do
// headless, and a machine without sound hears only the engine's own notice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio_fixtures.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

constexpr const char* kXvfbRun = "/usr/bin/xvfb-run";

// kaleid in a window on a display of its own; `env` first sets the sound
// driver (empty: SDL's own choice).
RunResult run_in_window(const GameDir& game, const std::string& sound_driver, std::vector<std::string> args) {
    // Tests run side by side; each looks for a free display from its own
    // starting number, so that two do not race for the same one.
    std::string first_display = std::to_string(100 + ::getpid() % 800);
    std::vector<std::string> argv = {kXvfbRun, "-a", "-n", first_display, "/usr/bin/env"};
    if (sound_driver.empty()) argv.insert(argv.end(), {"-u", "SDL_AUDIODRIVER"});
    else argv.push_back("SDL_AUDIODRIVER=" + sound_driver);
    // The X and GL driver libraries that SDL loads for a window leave
    // allocations behind at exit that are not the engine's; the engine's own
    // code is leak-checked by the headless runs.
    const char* asan = std::getenv("ASAN_OPTIONS");
    argv.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0");
    argv.push_back(KALEID_BINARY_PATH);
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(game.path());
    return run_program(argv);
}

#define SKIP_WITHOUT_XVFB()                                                  \
    if (::access(kXvfbRun, X_OK) != 0) GTEST_SKIP() << "no xvfb-run here"

TEST(Window, AutoClickPlaysThrough) {
    SKIP_WITHOUT_XVFB();
    GameDir game, io;
    game.write_script("0.txt", "*define\ngame\n*start\nあ@い\\\nclick\nmov %1,3\nend\n");
    RunResult r = run_in_window(game, "dummy",
                                {"--auto-click", "--scale", "2", "--max-time", "20000", "--dump-state",
                                 io.file("dump.json")});
    EXPECT_EQ(r.err.find("headless"), std::string::npos) << "no window: " << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    Json dump = parse_json(io.read_bytes("dump.json"));
    EXPECT_EQ(dump["exit"].text, "end");
    EXPECT_EQ(dump["numeric"]["1"].number, 3);
}

TEST(Window, RecordAudioRecordsTheMix) {
    SKIP_WITHOUT_XVFB();
    GameDir game, io;
    game.write_bytes("a.wav", pcm_wave(22050, 1, 16, test_tone(22050, 1)));
    game.write_script("0.txt", "*define\ngame\n*start\ndwave 1,\"a.wav\"\nwait 1200\nend\n");
    RunResult r = run_in_window(game, "dummy", {"--record-audio", io.file("mix.wav")});
    EXPECT_EQ(r.err.find("headless"), std::string::npos) << "no window: " << r.err;
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Recording rec = read_recording(io.read_bytes("mix.wav"));
    ASSERT_TRUE(rec.valid);
    EXPECT_EQ(rec.rate, 44100);
    EXPECT_EQ(rec.channels, 2);
    // The device runs on the real clock: at least the run's 1.7 s, give or
    // take a buffer, and the tone is in it.
    EXPECT_GE(rec.frames(), 44100u);
    EXPECT_GT(peak(rec.samples, 0, rec.frames()), 1000);
}

TEST(Window, NoSoundDeviceGivesOneLineOnly) {
    SKIP_WITHOUT_XVFB();
    GameDir game;
    game.write_bytes("a.wav", pcm_wave(22050, 1, 16, test_tone(2205, 1)));
    game.write_script("0.txt", "*define\ngame\n*start\ndwave 1,\"a.wav\"\nwait 200\nend\n");
    RunResult r = run_in_window(game, "", {});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // Whether or not this machine has a sound device, every line on standard
    // error is the engine's own.
    std::istringstream lines(r.err);
    int notices = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.rfind("kaleid: ", 0), 0u) << line;
        notices += line.find("no sound device") != std::string::npos;
    }
    EXPECT_LE(notices, 1);
}

}  // namespace
}  // namespace kaleid::test
