// The button table's own arithmetic: each kind from its source fields, the
// sprite it stands for, and the keyboard's steps when nothing can be reached.
#include <gtest/gtest.h>

#include <vector>

#include "interaction/buttons.h"

namespace kaleid::test {
namespace {

TEST(ButtonKinds, FollowFromTheSourceFields) {
    struct Case {
        int32_t src_x, src_y;
        ButtonKind kind;
        int32_t sprite;
    };
    for (const Case& c : std::vector<Case>{{0, 0, ButtonKind::Image, -1},
                                           {40, 30, ButtonKind::Image, -1},
                                           {-3, 0, ButtonKind::CustomChoice, -1},
                                           {0, -1, ButtonKind::Sprite, 0},
                                           {0, -1000, ButtonKind::Extended, 0},
                                           {0, -999, ButtonKind::Sprite, 998},
                                           {0, -1999, ButtonKind::Extended, 999}}) {
        Button b;
        b.src_x = c.src_x;
        b.src_y = c.src_y;
        EXPECT_EQ(button_kind(b), c.kind) << c.src_x << "," << c.src_y;
        EXPECT_EQ(button_sprite(b), c.sprite) << c.src_x << "," << c.src_y;
    }
}

TEST(ButtonSteps, WithNoButtonAtAPositivePlaceTheKeysGoNowhere) {
    ButtonState buttons;
    for (int32_t left : {0, -5, 30}) {
        Button b;
        b.left = left;
        b.top = left == 30 ? 0 : 10;  // the last is at the top edge
        buttons.table.push_back(b);
    }
    EXPECT_EQ(step_button(buttons, -1, 1), -1);
    EXPECT_EQ(step_button(buttons, 2, -1), -1);
    EXPECT_EQ(step_button(ButtonState{}, -1, 1), -1);
}

}  // namespace
}  // namespace kaleid::test
