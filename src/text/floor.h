// What the text layer adds: the text window, the text output, the click
// waits and the choices drawn into the window.
#pragma once

#include "interaction/floor.h"
#include "text/choices.h"
#include "text/click_wait.h"
#include "text/log.h"
#include "text/lookback.h"
#include "text/text_output.h"
#include "text/text_window.h"

namespace kaleid {

struct TextFloor : InteractionFloor {
    TextWindow text_window;
    TextOutputState text_output;
    ClickWaitState click_wait;
    ChoiceDisplayState choice_display;
    PageLog page_log;
    LookbackState lookback;
};

}  // namespace kaleid
