// The library cache: one load per name, kept; at most 256 libraries.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/library_fixtures.h"
#include "sound/library_cache.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// "m<i><suffix>", built by appending (GCC 12 warns falsely on the + chain).
std::string numbered(int i, const char* suffix) {
    std::string name = "m";
    name += std::to_string(i);
    name += suffix;
    return name;
}

// The links run from m0.so to m256.so, one more than the cache holds, and lead to the same
// library, so slots are counted by name and not by file. Scripts ask for .dll names, which are
// answered by the .so files.
TEST(LibraryCache, LoadsOncePerNameAndHoldsAtMost256) {
    TestEngine engine;
    std::string libm = system_math_library();
    ASSERT_FALSE(libm.empty());
    for (int i = 0; i <= LibraryCacheSize; ++i)
        ASSERT_EQ(::symlink(libm.c_str(), engine.dir().file(numbered(i, ".so")).c_str()), 0);
    EngineState& state = engine.state();
    EXPECT_FALSE(library_function(state, "missing.dll", "cos"));
    EXPECT_TRUE(state.sound.libraries.slots.empty()) << "a library that did not load takes no slot";
    void* cos_export = library_function(state, "m0.dll", "cos");
    ASSERT_TRUE(cos_export);
    EXPECT_EQ(library_function(state, "m0.dll", "cos"), cos_export);
    // A missing export returns null but leaves its library in the cache, and asking again for a
    // known name adds no slot.
    EXPECT_FALSE(library_function(state, "m0.dll", "no_such_export"));
    EXPECT_EQ(state.sound.libraries.slots.size(), 1u);
    for (int i = 1; i < LibraryCacheSize; ++i)
        ASSERT_TRUE(library_function(state, numbered(i, ".dll"), "sin")) << i;
    EXPECT_EQ(state.sound.libraries.slots.size(), 256u);
    EXPECT_FALSE(library_function(state, "m256.dll", "sin")) << "no slot is left for a new library";
    EXPECT_TRUE(library_function(state, "m17.dll", "sin")) << "the cached ones still answer";
    // The cache is full at this point, so the capital M counts as a new name and finds no slot,
    // although m17.dll is cached.
    EXPECT_FALSE(library_function(state, "M17.dll", "sin")) << "names compare exactly";
}

}  // namespace
}  // namespace kaleid::test
