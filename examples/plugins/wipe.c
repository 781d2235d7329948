/* An effect library (transition type 99): the new picture wipes in from
 * the left ("wipe.dll"), or from the top ("wipe.dll/down"), over the
 * effect's rectangle in its duration.
 *
 *   effect 20, 99, 600, "wipe.dll/down"
 *
 * Time is counted in KaleidDoEvents calls, each of which waits 2 ms. */
#include <string.h>

#include <kaleid/plugin.h>

static void copy_span(unsigned char* to, const unsigned char* from, int stride, int height, int left, int right,
                      int top, int bottom) {
    int y;
    if (right < left || bottom < top) return;
    for (y = top; y <= bottom; ++y) {
        size_t at = (size_t)(height - 1 - y) * (size_t)stride + (size_t)left * 3;
        memcpy(to + at, from + at, (size_t)(right - left + 1) * 3);
    }
}

void Effect(KaleidHandle window_dc, KaleidHandle display_dc, KaleidHandle compose_dc, unsigned char* display_bits,
            unsigned char* compose_bits, const int* rect, const char* options, int duration) {
    int w = 0, h = 0, stride, steps, step, down = options && strcmp(options, "down") == 0;
    int left = rect[0], top = rect[1], right = rect[2], bottom = rect[3];
    (void)window_dc;
    (void)display_dc;
    (void)compose_dc;
    KaleidGetWindowSize(&w, &h);
    stride = (w * 3 + 3) & ~3;
    steps = duration / 2;
    for (step = 1; step <= steps; ++step) {
        if (down) {
            int edge = top + (int)((long long)(bottom - top + 1) * step / steps) - 1;
            copy_span(display_bits, compose_bits, stride, h, left, right, top, edge);
        } else {
            int edge = left + (int)((long long)(right - left + 1) * step / steps) - 1;
            copy_span(display_bits, compose_bits, stride, h, left, edge, top, bottom);
        }
        KaleidRefreshWindow();
        if (KaleidDoEvents()) return;
    }
}
