// A game engine for tests that draw: pictures written into its directory, a
// script run to its end, and the window's pixels read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/bmp_writer.h"
#include "support/game_script.h"
#include "support/surfaces.h"

namespace kaleid::test {

class PictureGame : public ::testing::Test {
protected:
    TestEngine engine;
    EngineState& state = engine.state();

    void write(const std::string& name, int32_t w, int32_t h, uint32_t rgb) {
        engine.dir().write_bytes(name, write_solid_bmp24(w, h, rgb));
    }
    // Three cells of 10 × 10: red, green, blue.
    void write_three_cells() {
        std::vector<uint32_t> px(30 * 10);
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 30; ++x)
                px[static_cast<size_t>(y * 30 + x)] = x < 10 ? 0xFF0000 : x < 20 ? 0x00FF00 : 0x0000FF;
        engine.dir().write_bytes("three.bmp", write_bmp24(30, 10, px));
    }
    void run(const std::string& statements, const std::string& define = "") {
        TestEngine::Outcome outcome = run_game(engine, statements, define);
        ASSERT_FALSE(outcome.error) << outcome.title << ": " << outcome.text;
    }
    uint32_t shown(int32_t x, int32_t y) { return rgb_at(state.screen.window_buffer, x, y); }
};

}  // namespace kaleid::test
