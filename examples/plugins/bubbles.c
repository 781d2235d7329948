/* A layer plug-in: squares that rise through the screen.
 *
 *   setlayer 0, 50, "bubbles.dll/COUNT SIZE"   (default 6 squares of 16 pixels)
 *   lsp 10, "*0"
 *
 * Each Timer call moves every square up by its speed; Draw paints them into
 * the composed picture within the clip. layermessage 0, "speed N" sets the
 * speed of all of them; every message answers with the number of steps taken
 * so far as the result and "steps=N" as the result text. */
#include <stdio.h>
#include <string.h>

#include <kaleid/plugin.h>

#define MAX_BUBBLES 32

static int count = 6, size = 16, speed = 4, steps = 0;
static int xs[MAX_BUBBLES], ys[MAX_BUBBLES];

static int screen_width(void) {
    int w = 0, h = 0;
    KaleidGetWindowSize(&w, &h);
    return w;
}

static int screen_height(void) {
    int w = 0, h = 0;
    KaleidGetWindowSize(&w, &h);
    return h;
}

void Initialize(const char* options) {
    int w = screen_width(), h = screen_height(), i;
    if (options && sscanf(options, "%d %d", &count, &size) < 1) count = 6;
    if (count < 1) count = 1;
    if (count > MAX_BUBBLES) count = MAX_BUBBLES;
    if (size < 1) size = 16;
    for (i = 0; i < count; ++i) {
        xs[i] = (w - size) * (i + 1) / (count + 1);
        ys[i] = h - (h * i) / count;
    }
}

void Finalize(void) { steps = 0; }

int Timer(void) {
    int h = screen_height(), i;
    for (i = 0; i < count; ++i) {
        ys[i] -= speed + i % 3;
        if (ys[i] < -size) ys[i] = h;
    }
    ++steps;
    return 1;
}

/* bits: the 24-bit bottom-up picture of the screen; clip: inclusive, y from the top. */
void Draw(unsigned char* bits, const int* clip) {
    int w = screen_width(), h = screen_height(), stride = (w * 3 + 3) & ~3, i, x, y;
    for (i = 0; i < count; ++i) {
        int left = xs[i] > clip[0] ? xs[i] : clip[0];
        int right = xs[i] + size - 1 < clip[2] ? xs[i] + size - 1 : clip[2];
        int top = ys[i] > clip[1] ? ys[i] : clip[1];
        int bottom = ys[i] + size - 1 < clip[3] ? ys[i] + size - 1 : clip[3];
        for (y = top; y <= bottom; ++y) {
            unsigned char* row = bits + (size_t)(h - 1 - y) * (size_t)stride;
            for (x = left; x <= right; ++x) {
                row[3 * x] = 255;                               /* blue */
                row[3 * x + 1] = (unsigned char)(128 + 16 * i); /* green */
                row[3 * x + 2] = 64;                            /* red */
            }
        }
    }
}

int Message(const char* message, int* result, char* result_text) {
    int value;
    if (message && sscanf(message, "speed %d", &value) == 1) speed = value;
    *result = steps;
    snprintf(result_text, KALEID_PLUGIN_TEXT_SIZE, "steps=%d", steps);
    return 0;
}
