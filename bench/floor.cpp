// The floor of the window stack, for bench/latency_bench.sh: a bare SDL2 program with the
// editor's window (the same size at the same whole-number scale, resizable, letterboxed;
// SDL's software renderer, nearest scaling, no framebuffer acceleration; a 640 x 480
// streaming texture uploaded whole and copied scaled on every frame; the system pointer
// hidden) that sleeps in SDL_WaitEvent and repaints at once on every mouse event:
//  - a press of the left button fills the grid cell under the pointer in white, of the
//    right button in black (the grid of the editor, from its layout);
//  - a motion fills the status square (x 5 to 44, y 464 to 471, where the editor writes
//    the row and column of the cell under the pointer) in a colour of the cell under the
//    pointer, so that every move to another cell changes it;
//  - a release presents the frame unchanged.
// Nothing else is drawn: what it takes from a mouse event to changed pixels on the screen
// is what SDL, the X server and the renderer take, the least the editor could take.
//   bench-floor      (ends on the window's close or a signal)
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "layout/screen_layout.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
std::vector<uint32_t> rgb(static_cast<size_t>(kWidth) * kHeight, 0);
int scale = 1, origin_x = 0, origin_y = 0;

void relayout() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) SDL_GetWindowSize(window, &w, &h);
    scale = std::max(1, std::min(w / kWidth, h / kHeight));
    origin_x = (w - kWidth * scale) / 2;
    origin_y = (h - kHeight * scale) / 2;
}

void present() {
    SDL_UpdateTexture(texture, nullptr, rgb.data(), kWidth * static_cast<int>(sizeof(uint32_t)));
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect to{origin_x, origin_y, kWidth * scale, kHeight * scale};
    SDL_RenderCopy(renderer, texture, nullptr, &to);
    SDL_RenderPresent(renderer);
}

void fill(int x0, int y0, int x1, int y1, uint32_t colour) {
    for (int y = std::max(y0, 0); y <= std::min(y1, kHeight - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, kWidth - 1); ++x) rgb[static_cast<size_t>(y) * kWidth + x] = colour;
}

int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The grid cell under the logical point (x, y), or false outside the grid.
bool cell_at(int x, int y, int& row, int& col) {
    if (!layout::grid_inside.contains(x, y)) return false;
    row = layout::cell_row(y);
    col = layout::cell_column(x);
    return true;
}

void mouse_event(int window_x, int window_y, int button, bool down) {
    const int x = floor_div(window_x - origin_x, scale);
    const int y = floor_div(window_y - origin_y, scale);
    int row = 0, col = 0;
    const bool on_grid = cell_at(x, y, row, col);
    if (button && down && on_grid) {
        const uint32_t colour = button == SDL_BUTTON_LEFT ? 0xffffffu : 0;
        const layout::Rect inside = layout::cell_inside(row, col);
        fill(inside.left, inside.top, inside.right, inside.bottom, colour);
    } else if (!button) {
        // Neighbouring cells differ in red or in green.
        const uint32_t colour = on_grid ? 0x404040u + (static_cast<uint32_t>(40 + 12 * col) << 16) +
                                              (static_cast<uint32_t>(40 + 12 * row) << 8)
                                        : 0x202020u;
        fill(5, 464, 44, 471, colour);
    }
    present();
}

}  // namespace

int main(int, char**) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench-floor: %s\n", SDL_GetError());
        return 1;
    }
    int s = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) s = std::max(1, std::min(usable.w / kWidth, usable.h / kHeight));
    window = SDL_CreateWindow("Pictarn floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * s,
                              kHeight * s, SDL_WINDOW_RESIZABLE);
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer)
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    if (!texture) {
        std::fprintf(stderr, "bench-floor: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetWindowMinimumSize(window, kWidth, kHeight);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    relayout();
    present();
    SDL_Event e;
    while (SDL_WaitEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                SDL_DestroyTexture(texture);
                SDL_DestroyRenderer(renderer);
                SDL_DestroyWindow(window);
                SDL_Quit();
                return 0;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) relayout();
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN)
                    present();
                break;
            case SDL_MOUSEMOTION: mouse_event(e.motion.x, e.motion.y, 0, false); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                mouse_event(e.button.x, e.button.y, e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            default: break;
        }
    }
    std::fprintf(stderr, "bench-floor: %s\n", SDL_GetError());
    return 1;
}
