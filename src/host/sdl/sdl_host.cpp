// The host on an SDL2 window: the picture at a whole-number scale, letterboxed in a
// resizable window; the physical mouse and the keyboard from SDL's events; the speaker on
// SDL audio (sdl_host_audio.cpp).
//
// The editor asks for the mouse in tight loops. Every query handles what SDL has queued
// and presents a frame when one is due; a query that finds nothing new since the previous
// one first sleeps until the next event, or a few milliseconds at most, so that an idle
// editor costs next to no processor time while behaving exactly as it would without it.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#if defined(__linux__)
#include <time.h>
#include <unistd.h>
#endif

#include "host/compositor.h"
#include "host/host.h"
#include "host/mouse_queue.h"
#include "host/sdl/sdl_host.h"

namespace {

constexpr int kIdleWaitMs = 8;        // longest sleep of a query that found nothing new
constexpr size_t kKeyLimit = 64;      // key codes kept while the editor does not read them

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
std::vector<uint32_t> rgb;

// Where the picture stands in the window: each logical pixel a square of `scale` window
// pixels, the picture's top-left corner at (origin_x, origin_y).
int scale = 1;
int origin_x = 0;
int origin_y = 0;

// Presentation. The editor redraws parts of the screen on every pass of its loops, mostly
// with what was there already: a frame is wanted only when what it would show differs
// from the presented one, not merely the display's version.
const host::Display* display = nullptr;
host::Display presented;                 // what the presented frame showed
uint64_t presented_version = 0;          // a version known to look like the presented frame
uint64_t differing_version = 0;          // a version known to look different from it
int presented_x = -1, presented_y = -1;  // pointer position in the presented frame
bool window_dirty = true;                // size or exposure changed since then
double frame_ms = 1000.0 / 60;
double next_frame_at = 0;

// The physical mouse as the events tell it, and the states the editor has yet to see.
MouseQueue mouse_input;
host::MouseState& mouse_now = mouse_input.now;

std::deque<int> keys;
int close_requests = 0;  // close requests from the window system not yet taken
bool drop_text = false;  // the text of a key taken as Ctrl + letter

// What the previous query saw, to tell whether anything happened since.
uint64_t events_seen = 0;
uint64_t events_at_query = 0;
uint64_t version_at_query = 0;

// Opt-in, for the benchmarks: with PICTARN_TRACE_FRAMES set, the first frame presented
// is reported on standard error with the time since the process started.
void trace_first_frame() {
    static bool traced = false;
    if (traced) return;
    traced = true;
    if (!std::getenv("PICTARN_TRACE_FRAMES")) return;
    double ms = static_cast<double>(SDL_GetTicks64());  // since SDL started, where no better
#if defined(__linux__)
    // The kernel's start time of the process, in clock ticks since boot.
    if (FILE* f = std::fopen("/proc/self/stat", "r")) {
        char buf[1024];
        const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        buf[n] = 0;
        unsigned long long start = 0;
        const char* p = std::strrchr(buf, ')');  // the fields after the program's name
        for (int field = 2; p && field < 22; ++field) p = std::strchr(p + 1, ' ');
        timespec now{};
        if (p && std::sscanf(p + 1, "%llu", &start) == 1 && clock_gettime(CLOCK_BOOTTIME, &now) == 0)
            ms = now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - start * 1000.0 / sysconf(_SC_CLK_TCK);
    }
#endif
    std::fprintf(stderr, "first frame after %.0f ms\n", ms);
}

double now_ms() {
    static const double ticks_per_ms = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    return static_cast<double>(SDL_GetPerformanceCounter()) / ticks_per_ms;
}

int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void place_mouse(int window_x, int window_y);

void relayout() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) SDL_GetWindowSize(window, &w, &h);
    scale = std::max(1, std::min(w / host::kWidth, h / host::kHeight));
    origin_x = (w - host::kWidth * scale) / 2;
    origin_y = (h - host::kHeight * scale) / 2;
    SDL_DisplayMode mode;
    const int screen = SDL_GetWindowDisplayIndex(window);
    if (screen >= 0 && SDL_GetCurrentDisplayMode(screen, &mode) == 0 && mode.refresh_rate > 0)
        frame_ms = 1000.0 / mode.refresh_rate;
    window_dirty = true;
    // The mouse has not moved, but the picture has moved under it.
    if (SDL_GetMouseFocus() == window) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        place_mouse(x, y);
        mouse_input.moved();
    }
}

// The pointer's place in the next frame: where the physical mouse is now, limited to the
// driver's range, since the driver follows the mouse even when the editor does not ask.
void pointer_place(int& x, int& y) {
    x = mouse_now.x;
    y = mouse_now.y;
    compositor::limit(display->pointer, x, y);
}

// Everything but the pointer position (the pointer stands where the mouse is) is as in
// the presented frame.
bool looks_as_presented() {
    const host::Display& d = *display;
    const host::Pointer& p = d.pointer;
    const host::Pointer& q = presented.pointer;
    return p.shown == q.shown && p.hot_x == q.hot_x && p.hot_y == q.hot_y && p.min_x == q.min_x &&
           p.max_x == q.max_x && p.min_y == q.min_y && p.max_y == q.max_y &&
           std::memcmp(p.screen_mask, q.screen_mask, sizeof p.screen_mask) == 0 &&
           std::memcmp(p.cursor_mask, q.cursor_mask, sizeof p.cursor_mask) == 0 &&
           std::memcmp(d.level, presented.level, sizeof d.level) == 0 &&
           std::memcmp(d.index, presented.index, sizeof d.index) == 0;
}

bool frame_wanted() {
    if (!display) return false;
    if (window_dirty) return true;
    if (display->version != presented_version) {
        if (display->version == differing_version) return true;
        if (!looks_as_presented()) {
            differing_version = display->version;
            return true;
        }
        presented_version = display->version;
    }
    if (!display->pointer.shown) return false;
    int x, y;
    pointer_place(x, y);
    return x != presented_x || y != presented_y;
}

void present() {
    int x, y;
    pointer_place(x, y);
    compositor::to_rgb(*display, x, y, rgb.data());
    SDL_UpdateTexture(texture, nullptr, rgb.data(), host::kWidth * static_cast<int>(sizeof(uint32_t)));
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect to{origin_x, origin_y, host::kWidth * scale, host::kHeight * scale};
    SDL_RenderCopy(renderer, texture, nullptr, &to);
    SDL_RenderPresent(renderer);
    presented = *display;
    presented_version = display->version;
    presented_x = x;
    presented_y = y;
    window_dirty = false;
    static bool first = true;
    if (first) {
        first = false;
        trace_first_frame();
        sdl_host::audio_open();
    }
}

// Presents a frame when something visible changed and the previous frame is at least a
// display refresh old.
void present_if_due() {
    if (!frame_wanted()) return;
    const double t = now_ms();
    if (t < next_frame_at) return;
    present();
    next_frame_at = t + frame_ms;
}

// How long to sleep at most, in whole milliseconds, so that a wanted frame is not late.
int sleep_limit(int longest) {
    if (!frame_wanted()) return longest;
    const double wait = std::ceil(next_frame_at - now_ms());
    return std::clamp(static_cast<int>(wait), 1, longest);
}

void toggle_full_screen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    relayout();
}

// ---- input --------------------------------------------------------------------------

void place_mouse(int window_x, int window_y) {
    mouse_now.x = floor_div(window_x - origin_x, scale);
    mouse_now.y = floor_div(window_y - origin_y, scale);
}

void push_key(int code) {
    if (keys.size() < kKeyLimit) keys.push_back(code);
}

void push_extended(int scan) {
    if (keys.size() + 2 > kKeyLimit) return;
    keys.push_back(0);
    keys.push_back(scan);
}

// The PC scan code of a key that comes as 0 and a scan code, or 0 for other keys. The
// keypad's digits and point stand for the keys printed on them while Num Lock is off.
int scan_code(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_UP: return 72;
        case SDLK_DOWN: return 80;
        case SDLK_LEFT: return 75;
        case SDLK_RIGHT: return 77;
        case SDLK_HOME: return 71;
        case SDLK_END: return 79;
        case SDLK_PAGEUP: return 73;
        case SDLK_PAGEDOWN: return 81;
        case SDLK_INSERT: return 82;
        case SDLK_DELETE: return 83;
        case SDLK_F11: return 133;
        case SDLK_F12: return 134;
        default: break;
    }
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) return 59 + static_cast<int>(key.sym - SDLK_F1);
    if (key.mod & KMOD_NUM) return 0;
    switch (key.sym) {
        case SDLK_KP_8: return 72;
        case SDLK_KP_2: return 80;
        case SDLK_KP_4: return 75;
        case SDLK_KP_6: return 77;
        case SDLK_KP_7: return 71;
        case SDLK_KP_1: return 79;
        case SDLK_KP_9: return 73;
        case SDLK_KP_3: return 81;
        case SDLK_KP_0: return 82;
        case SDLK_KP_PERIOD: return 83;
        default: return 0;
    }
}

void key_down(const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    drop_text = false;
    const bool alt = key.mod & KMOD_ALT;
    const bool ctrl = key.mod & KMOD_CTRL;
    switch (key.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (!alt) push_key(13);
            else if (!event.repeat) toggle_full_screen();
            return;
        case SDLK_BACKSPACE: push_key(8); return;
        case SDLK_ESCAPE: push_key(27); return;
        case SDLK_TAB: push_key(9); return;
        default: break;
    }
    if (const int scan = scan_code(key)) {
        push_extended(scan);
        return;
    }
    if (ctrl && !alt && key.sym >= SDLK_a && key.sym <= SDLK_z) {
        push_key(static_cast<int>(key.sym - SDLK_a) + 1);
        drop_text = true;  // some systems also send the letter as text
    }
}

// Typed text: the printable ASCII characters pass; any other character is dropped whole,
// since the editor's fonts and file names know nothing beyond ASCII.
void text_input(const char* text) {
    if (drop_text) {
        drop_text = false;
        return;
    }
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p >= 32 && *p <= 126) push_key(*p);
}

int button_bit(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 4;
        default: return 0;
    }
}

void handle(const SDL_Event& e) {
    ++events_seen;
    switch (e.type) {
        case SDL_QUIT: ++close_requests; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED: relayout(); break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED: window_dirty = true; break;
                default: break;
            }
            break;
        case SDL_MOUSEMOTION:
            place_mouse(e.motion.x, e.motion.y);
            mouse_input.moved();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int bit = button_bit(e.button.button);
            if (!bit) break;
            place_mouse(e.button.x, e.button.y);
            mouse_input.pressed(e.type == SDL_MOUSEBUTTONDOWN ? mouse_now.buttons | bit : mouse_now.buttons & ~bit);
            break;
        }
        case SDL_KEYDOWN: key_down(e.key); break;
        case SDL_TEXTINPUT: text_input(e.text.text); break;
        default: break;
    }
}

void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

// Sleeps until the next event or for at most `ms` milliseconds, then handles what came.
void sleep_for_event(int ms) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms)) {
        handle(e);
        pump();
    }
}

// What every query does first: handle what SDL has queued and present a frame if one is
// due. A query that could sleep (it has nothing to hand out yet) and finds nothing new
// since the previous query, no event and nothing new to show, sleeps a little first: the
// editor is then only waiting for the user. (The sleep ends at once when SDL has events
// queued, and before a wanted frame is due.)
void serve_query(bool may_sleep) {
    const uint64_t version = display ? display->version : 0;
    if (may_sleep && events_seen == events_at_query && (version == version_at_query || !frame_wanted()))
        sleep_for_event(sleep_limit(kIdleWaitMs));
    else
        pump();
    present_if_due();
    events_at_query = events_seen;
    version_at_query = version;
}

}  // namespace

// ---- start-up: the video driver and the renderer -------------------------------------

namespace {

// Starts SDL's video. A driver named in SDL_VIDEODRIVER is used as named. Otherwise, in a
// session that names a Wayland display, the Wayland driver comes first: SDL's own order
// puts X11 first, and on a Wayland desktop that is the X server kept for older programs.
// Where Wayland cannot be had, SDL's own order follows.
bool init_video(std::string& error) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if ((!asked || !*asked) && wayland && *wayland) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

// How frames reach the screen: the flags to create the window and its renderer with.
struct Presentation {
    Uint32 window_flags;
    Uint32 renderer_flags;
};

// Where the driver gives the window pixels in memory (X11), SDL's software renderer draws
// into them and no GPU stack is loaded. Wayland gives no such pixels: there the frame goes
// through EGL, OpenGL ES 2 first (SDL tries its other GPU renderers after it), which Mesa's
// software rasteriser provides on a machine without a GPU; the window is made for it from
// the start, so that SDL need not make it again. Both scale the picture by a whole factor
// with nearest sampling, so that every window pixel is one of the picture's.
Presentation pick_presentation() {
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        return {SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL, SDL_RENDERER_ACCELERATED};
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    return {SDL_WINDOW_RESIZABLE, SDL_RENDERER_SOFTWARE};
}

}  // namespace

namespace sdl_host {

bool start(std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Interrupt and termination signals end the program as they would any other, even
    // while the editor is busy and not asking for input.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!init_video(error)) return false;
    // Without a display SDL falls back to drawing off screen, where nobody can see or
    // reach the window; that only makes sense when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && (!asked || !*asked) &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        error = "no display to show it on";
        SDL_Quit();
        return false;
    }
    int s = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        s = std::max(1, std::min(usable.w / host::kWidth, usable.h / host::kHeight));
    const Presentation how = pick_presentation();
    window = SDL_CreateWindow("Pictarn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, host::kWidth * s,
                              host::kHeight * s, how.window_flags);
    if (window) renderer = SDL_CreateRenderer(window, -1, how.renderer_flags);
    if (renderer)
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, host::kWidth,
                                    host::kHeight);
    if (!texture) {
        error = SDL_GetError();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        renderer = nullptr;
        window = nullptr;
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(window, host::kWidth, host::kHeight);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    rgb.assign(static_cast<size_t>(host::kWidth) * host::kHeight, 0);
    relayout();
    if (SDL_GetMouseFocus() == window) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        place_mouse(x, y);
        mouse_input.settle();
    }
    // Black until the editor has something to show. The audio device opens after the
    // first frame (see present), since looking for one can take a tenth of a second.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    return true;
}

}  // namespace sdl_host

namespace host {

void attach(const Display* d) {
    display = d;
    window_dirty = true;
}

MouseState mouse() {
    serve_query(mouse_input.empty());
    return mouse_input.take(now_ms());
}

bool key_waiting() {
    serve_query(keys.empty());
    return !keys.empty();
}

int read_key() {
    for (;;) {
        pump();
        present_if_due();
        if (!keys.empty()) {
            const int k = keys.front();
            keys.pop_front();
            return k;
        }
        sleep_for_event(sleep_limit(250));
    }
}

void tone(int freq) { sdl_host::audio_set(freq); }

void tone_off() { sdl_host::audio_set(0); }

void delay(int ms) {
    const double end = now_ms() + std::max(ms, 0);
    for (;;) {
        pump();
        present_if_due();
        const double left = end - now_ms();
        if (left <= 0) return;
        sleep_for_event(sleep_limit(static_cast<int>(std::ceil(left))));
    }
}

bool close_requested() {
    pump();
    if (close_requests == 0) return false;
    --close_requests;
    return true;
}

// The shape itself is part of the display, whose version has changed with it.
void pointer_shape(int, int, const uint16_t*) {}

void exit(int status) {
    std::fflush(stdout);
    sdl_host::audio_close();
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    SDL_Quit();
    std::exit(status);
}

}  // namespace host
