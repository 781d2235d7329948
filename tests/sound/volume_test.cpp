// The volume scale: attenuation 0 loudest, −25 hundredths of a decibel a
// step, 100 the quietest setting and silent.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio_mixer.h"
#include "sound/channels.h"

namespace kaleid::test {
namespace {

TEST(VolumeScale, AttenuationToHundredthsOfADecibel) {
    struct Case {
        int32_t attenuation, millibels;
    };
    for (Case c : {Case{0, 0}, Case{1, -25}, Case{20, -500}, Case{40, -1000}, Case{80, -2000}, Case{99, -2475},
                   Case{100, -10000}}) {
        EXPECT_EQ(attenuation_to_millibels(c.attenuation), c.millibels) << c.attenuation;
        float gain = gain_from_millibels(c.millibels);
        if (c.attenuation == 100) EXPECT_EQ(gain, 0.0f);
        else EXPECT_NEAR(gain, std::pow(10.0, -25.0 * c.attenuation / 2000.0), 1e-6) << c.attenuation;
    }
}

}  // namespace
}  // namespace kaleid::test
