/*
 * Converts the display's colour indices to RGB words. The to_rgb overloads differ in the area and
 * pointer position they pass to draw, which paints the picture first and then recomputes the
 * pixels under the pointer. The display itself is only read.
 */
#include "host/compositor.h"

#include <algorithm>

namespace compositor {

void limit(const host::Pointer& pointer, int& x, int& y) {
    // std::clamp needs its lower bound not above its upper one; a reversed range such as 10 to 5
    // therefore collapses to its minimum, 10.
    x = std::clamp(x, pointer.min_x, std::max(pointer.min_x, pointer.max_x));
    y = std::clamp(y, pointer.min_y, std::max(pointer.min_y, pointer.max_y));
}

namespace {

void colours(const host::Display& display, uint32_t colour[16]) {
    for (int i = 0; i < 16; ++i) {
        // Levels 42, 21, 0 become channels 170, 85, 0 and so the word 0xAA5500.
        colour[i] = uint32_t(channel(display.level[i][0])) << 16 |
                    uint32_t(channel(display.level[i][1])) << 8 | channel(display.level[i][2]);
    }
}

// The part of the picture from (x0, y0), w x h pixels, into out, its top-left pixel, with
// rows `pitch` words apart.
void draw(const host::Display& display, bool with_pointer, int mouse_x, int mouse_y, uint32_t* out, size_t pitch,
          int x0, int y0, int w, int h) {
    uint32_t colour[16];
    colours(display, colour);
    uint32_t* row = out;
    for (int y = y0; y < y0 + h; ++y, row += pitch) {
        const uint8_t* index = display.index[y] + x0;
        for (int x = 0; x < w; ++x) row[x] = colour[index[x] & 0x0F];
    }
    const host::Pointer& p = display.pointer;
    if (!with_pointer || !p.shown) return;
    // The pointer's 16 x 16 square, done again over the picture: screen-mask bit 0 clears
    // the index, cursor-mask bit 1 inverts all four bits of it.
    limit(p, mouse_x, mouse_y);
    // The hot spot offset can put the square partly off the picture, even at negative coordinates;
    // the tests on sy and sx skip those pixels.
    const int left = mouse_x - p.hot_x;
    const int top = mouse_y - p.hot_y;
    for (int r = 0; r < 16; ++r) {
        const int sy = top + r;
        if (sy < y0 || sy >= y0 + h) continue;
        for (int c = 0; c < 16; ++c) {
            const int sx = left + c;
            if (sx < x0 || sx >= x0 + w) continue;
            const unsigned bit = 0x8000u >> c;
            // Starts from the index again, since the masks work on indices and not on the RGB
            // already in out. Index 5 with both mask bits set becomes 10.
            uint8_t v = display.index[sy][sx];
            if (!(p.screen_mask[r] & bit)) v = 0;
            if (p.cursor_mask[r] & bit) v ^= 0x0F;
            out[static_cast<size_t>(sy - y0) * pitch + static_cast<size_t>(sx - x0)] = colour[v & 0x0F];
        }
    }
}

}  // namespace

// The rectangle must lie inside the picture, as the picture rows are read without clipping.
void to_rgb(const host::Display& display, int mouse_x, int mouse_y, uint32_t* out, size_t pitch, int x0, int y0,
            int w, int h) {
    draw(display, true, mouse_x, mouse_y, out, pitch, x0, y0, w, h);
}

void to_rgb(const host::Display& display, int mouse_x, int mouse_y, uint32_t* out) {
    draw(display, true, mouse_x, mouse_y, out, host::kWidth, 0, 0, host::kWidth, host::kHeight);
}

void to_rgb(const host::Display& display, bool with_pointer, uint32_t* out) {
    draw(display, with_pointer, display.pointer.x, display.pointer.y, out, host::kWidth, 0, 0, host::kWidth,
         host::kHeight);
}

}  // namespace compositor
