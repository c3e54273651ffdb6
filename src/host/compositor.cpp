#include "host/compositor.h"

#include <algorithm>
#include <cstring>

namespace compositor {

void limit(const host::Pointer& pointer, int& x, int& y) {
    x = std::clamp(x, pointer.min_x, std::max(pointer.min_x, pointer.max_x));
    y = std::clamp(y, pointer.min_y, std::max(pointer.min_y, pointer.max_y));
}

void composite(const host::Display& display, uint8_t out[host::kHeight][host::kWidth]) {
    composite(display, display.pointer.x, display.pointer.y, out);
}

void composite(const host::Display& display, int mouse_x, int mouse_y,
               uint8_t out[host::kHeight][host::kWidth]) {
    std::memcpy(out, display.index, sizeof display.index);
    const host::Pointer& p = display.pointer;
    if (!p.shown) return;
    limit(p, mouse_x, mouse_y);
    const int left = mouse_x - p.hot_x;
    const int top = mouse_y - p.hot_y;
    for (int r = 0; r < 16; ++r) {
        const int sy = top + r;
        if (sy < 0 || sy >= host::kHeight) continue;
        for (int c = 0; c < 16; ++c) {
            const int sx = left + c;
            if (sx < 0 || sx >= host::kWidth) continue;
            const unsigned bit = 0x8000u >> c;
            uint8_t v = out[sy][sx];
            if (!(p.screen_mask[r] & bit)) v = 0;
            if (p.cursor_mask[r] & bit) v ^= 0x0F;
            out[sy][sx] = v;
        }
    }
}

namespace {

void expand(const host::Display& display, const uint8_t (*src)[host::kWidth], uint32_t* out) {
    uint32_t colour[16];
    for (int i = 0; i < 16; ++i) {
        colour[i] = uint32_t(channel(display.level[i][0])) << 16 |
                    uint32_t(channel(display.level[i][1])) << 8 | channel(display.level[i][2]);
    }
    for (int y = 0; y < host::kHeight; ++y)
        for (int x = 0; x < host::kWidth; ++x) *out++ = colour[src[y][x] & 0x0F];
}

uint8_t shown[host::kHeight][host::kWidth];

}  // namespace

void to_rgb(const host::Display& display, int mouse_x, int mouse_y, uint32_t* out) {
    composite(display, mouse_x, mouse_y, shown);
    expand(display, shown, out);
}

void to_rgb(const host::Display& display, bool with_pointer, uint32_t* out) {
    if (!with_pointer) {
        expand(display, display.index, out);
        return;
    }
    to_rgb(display, display.pointer.x, display.pointer.y, out);
}


}  // namespace compositor
