// The host on an SDL2 window: the picture at a whole-number scale, letterboxed in a
// resizable window; the physical mouse and the keyboard from SDL's events; the speaker on
// SDL audio (sdl_audio.cpp).
//
// The editor asks for the mouse in tight loops. Every query handles what SDL has queued
// and presents at once a frame whose picture changed; one that only moves the pointer
// waits until the editor has answered the move, so that both show in one frame. Once the
// editor's queries find nothing new (idle_watch.h), a query waits for the next event, or
// for the moment the speaker's device is due to rest: an idle editor sleeps until the
// user does something, while behaving exactly as it would without the waits.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#if defined(__linux__)
#include <time.h>
#include <unistd.h>
#endif

#include "host/compositor.h"
#include "host/frame_tracker.h"
#include "host/host.h"
#include "host/idle_watch.h"
#include "host/key_queue.h"
#include "host/mouse_queue.h"
#include "host/pc_keys.h"
#include "host/sdl/sdl_host.h"

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;

// Where the picture stands in the window: each logical pixel a square of `scale` of the
// window's pixels, the picture's top-left corner at (origin_x, origin_y), in a window of
// output_w x output_h pixels. Where the screen's pixels are denser than the window
// system's units (a Wayland output of scale 2 or 3), the window is window_w x window_h
// units, in which the mouse comes, over output_w x output_h pixels of its own.
int scale = 1;
int origin_x = 0;
int origin_y = 0;
int output_w = host::kWidth;
int output_h = host::kHeight;
int window_w = host::kWidth;
int window_h = host::kHeight;

FrameTracker frames;
IdleWatch idle;

// SDL's software renderer draws into the window's own surface, which keeps the last frame
// between presents: a frame then draws only the part of the picture that changed. With
// any other renderer every frame is drawn whole.
bool frames_kept = false;

// The physical mouse as the events tell it, and the states the editor has yet to see.
MouseQueue mouse_input;
host::MouseState& mouse_now = mouse_input.now;

KeyQueue keys;
int close_requests = 0;  // close requests from the window system not yet taken
bool drop_text = false;  // the text of a key taken as Ctrl + letter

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

// The largest whole scale at which the picture fits w x h pixels, and 1 at least.
int whole_scale(int w, int h) { return std::max(1, std::min(w / host::kWidth, h / host::kHeight)); }

void relayout() {
    SDL_GetWindowSize(window, &window_w, &window_h);
    window_w = std::max(window_w, 1);
    window_h = std::max(window_h, 1);
    // The scale is picked from the pixels the picture is drawn into, not from the units.
    int w = window_w, h = window_h;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) {
        w = window_w;
        h = window_h;
    }
    scale = whole_scale(w, h);
    origin_x = (w - host::kWidth * scale) / 2;
    origin_y = (h - host::kHeight * scale) / 2;
    output_w = w;
    output_h = h;
    frames.invalidate();
    // The mouse has not moved, but the picture has moved under it.
    if (SDL_GetMouseFocus() == window) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        place_mouse(x, y);
        mouse_input.moved();
    }
}

void present() {
    const FrameTracker::Place at = frames.pointer_at(mouse_now);
    const bool whole = frames.stale() || !frames_kept;
    const FrameTracker::Rect part = frames.changed(mouse_now);
    const SDL_Rect from{part.x, part.y, part.w, part.h};
    // What changed is drawn straight into the texture's own pixels, which keep the rest.
    void* pixels = nullptr;
    int pitch = 0;
    if (part.w > 0 && part.h > 0 && SDL_LockTexture(texture, &from, &pixels, &pitch) == 0) {
        compositor::to_rgb(*frames.display(), at.x, at.y, static_cast<uint32_t*>(pixels),
                           static_cast<size_t>(pitch) / sizeof(uint32_t), part.x, part.y, part.w, part.h);
        SDL_UnlockTexture(texture);
    }
    if (whole) {
        // Every pixel of the window: the black bars around the picture, if any, and the
        // picture (a clear of the whole window first would only be drawn over).
        const SDL_Rect to{origin_x, origin_y, host::kWidth * scale, host::kHeight * scale};
        const int right = to.x + to.w, bottom = to.y + to.h;
        const SDL_Rect bars[4] = {{0, 0, output_w, to.y},
                                  {0, bottom, output_w, output_h - bottom},
                                  {0, to.y, to.x, to.h},
                                  {right, to.y, output_w - right, to.h}};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer, &bar);
        SDL_RenderCopy(renderer, texture, nullptr, &to);
    } else if (part.w > 0 && part.h > 0) {
        const SDL_Rect to{origin_x + part.x * scale, origin_y + part.y * scale, part.w * scale, part.h * scale};
        SDL_RenderCopy(renderer, texture, &from, &to);
    }
    SDL_RenderPresent(renderer);
    frames.presented(mouse_now);
    trace_first_frame();
}

// Presents a frame when the picture changed, and also when only the pointer moved if
// `pointer_too` or once the editor has answered the move (see IdleWatch::answered).
void present_if_due(bool pointer_too) {
    const FrameTracker::Due due = frames.due(mouse_now);
    if (due == FrameTracker::Due::kPicture ||
        (due == FrameTracker::Due::kPointer && (pointer_too || idle.answered()))) {
        present();
        idle.stir();
    }
}

// The window's size on a display: the largest whole scale of the picture that fits the
// display's usable area, in the window system's units.
bool size_on_display(int display, int& w, int& h) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return false;
    const int s = whole_scale(usable.w, usable.h);
    w = host::kWidth * s;
    h = host::kHeight * s;
    return true;
}

// The window has moved to another display, of another size or density: unless it fills
// the screen or is maximised, it takes the size it would have opened with there, the
// picture at the whole scale that fits, and stays inside the display's usable area.
void fit_display(int display) {
    int w = 0, h = 0;
    if ((SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) == 0 &&
        size_on_display(display, w, h)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        if (ww != w || wh != h) {
            SDL_SetWindowSize(window, w, h);
            SDL_Rect usable;
            int x = 0, y = 0;
            SDL_GetWindowPosition(window, &x, &y);
            if (SDL_GetDisplayUsableBounds(display, &usable) == 0)
                SDL_SetWindowPosition(window, std::clamp(x, usable.x, std::max(usable.x, usable.x + usable.w - w)),
                                      std::clamp(y, usable.y, std::max(usable.y, usable.y + usable.h - h)));
        }
    }
    relayout();
}

void toggle_full_screen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    relayout();
}

// ---- input --------------------------------------------------------------------------

// The mouse comes in the window's units: it stands over the first of the pixels of its
// unit, from which the picture's pixel under it is found.
void place_mouse(int window_x, int window_y) {
    const int x = floor_div(window_x * output_w, window_w);
    const int y = floor_div(window_y * output_h, window_h);
    mouse_now.x = floor_div(x - origin_x, scale);
    mouse_now.y = floor_div(y - origin_y, scale);
}

// The PC scan code of a key that comes as 0 and a scan code, or 0 for other keys. The
// keypad's digits and point stand for the keys printed on them while Num Lock is off.
int scan_code(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_UP: return pc_key::kUp;
        case SDLK_DOWN: return pc_key::kDown;
        case SDLK_LEFT: return pc_key::kLeft;
        case SDLK_RIGHT: return pc_key::kRight;
        case SDLK_HOME: return pc_key::kHome;
        case SDLK_END: return pc_key::kEnd;
        case SDLK_PAGEUP: return pc_key::kPageUp;
        case SDLK_PAGEDOWN: return pc_key::kPageDown;
        case SDLK_INSERT: return pc_key::kInsert;
        case SDLK_DELETE: return pc_key::kDelete;
        case SDLK_F11: return pc_key::kF11;
        case SDLK_F12: return pc_key::kF12;
        default: break;
    }
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) return pc_key::function_key(1 + static_cast<int>(key.sym - SDLK_F1));
    if (key.mod & KMOD_NUM) return 0;
    switch (key.sym) {
        case SDLK_KP_8: return pc_key::kUp;
        case SDLK_KP_2: return pc_key::kDown;
        case SDLK_KP_4: return pc_key::kLeft;
        case SDLK_KP_6: return pc_key::kRight;
        case SDLK_KP_7: return pc_key::kHome;
        case SDLK_KP_1: return pc_key::kEnd;
        case SDLK_KP_9: return pc_key::kPageUp;
        case SDLK_KP_3: return pc_key::kPageDown;
        case SDLK_KP_0: return pc_key::kInsert;
        case SDLK_KP_PERIOD: return pc_key::kDelete;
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
            if (!alt) keys.push(pc_key::kEnter);
            else if (!event.repeat) toggle_full_screen();
            return;
        case SDLK_BACKSPACE: keys.push(pc_key::kBackspace); return;
        case SDLK_ESCAPE: keys.push(pc_key::kEscape); return;
        case SDLK_TAB: keys.push(pc_key::kTab); return;
        default: break;
    }
    if (const int scan = scan_code(key)) {
        keys.push_extended(scan);
        return;
    }
    if (ctrl && !alt && key.sym >= SDLK_a && key.sym <= SDLK_z) {
        keys.push(pc_key::ctrl_letter(static_cast<int>(key.sym - SDLK_a)));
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
        if (*p >= 32 && *p <= 126) keys.push(*p);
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
    idle.stir();
    switch (e.type) {
        case SDL_QUIT: ++close_requests; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: relayout(); break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED: fit_display(e.window.data1); break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED: frames.invalidate(); break;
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

constexpr double kNever = std::numeric_limits<double>::infinity();

// Sleeps until the next event, or until `end` (a time of now_ms(), or kNever), and handles
// what came. It wakes in time for the speaker's device to rest after a silence.
void wait_for_event(double end) {
    int timeout = -1;
    if (end != kNever) timeout = std::max(0, static_cast<int>(std::ceil(end - now_ms())));
    const int rest = sdl_host::audio_rest();
    if (rest >= 0 && (timeout < 0 || rest < timeout)) timeout = rest;
    SDL_Event e;
    if (timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout)) {
        handle(e);
        pump();
    }
}

// What every query does first: handle what SDL has queued and present a frame if one is
// due. A query the editor asks with nothing new for it, a few times in a row, waits for
// the next event before it answers (idle_watch.h), or until it has something new.
// `ready_at(t)` tells when that is: at t when the query has something to hand out now, a
// later time, or kNever.
template <typename ReadyAt>
void serve_query(ReadyAt ready_at) {
    pump();
    present_if_due(false);
    const double now = now_ms();
    const double ready = ready_at(now);
    if (idle.query(ready <= now)) {
        wait_for_event(ready);
        present_if_due(false);
    }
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
// with nearest sampling, so that every window pixel is one of the picture's. The window
// asks for the screen's own pixels where they are denser than the window system's units
// (a Wayland output of scale 2 or 3): otherwise the compositor would enlarge, and smooth,
// a picture drawn at one pixel a unit.
Presentation pick_presentation() {
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        return {SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL, SDL_RENDERER_ACCELERATED};
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    return {SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI, SDL_RENDERER_SOFTWARE};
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
    int w = host::kWidth, h = host::kHeight;
    size_on_display(0, w, h);
    const Presentation how = pick_presentation();
    window = SDL_CreateWindow("Pictarn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, how.window_flags);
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
    SDL_RendererInfo info;
    frames_kept = SDL_GetRendererInfo(renderer, &info) == 0 && info.name && SDL_strcmp(info.name, "software") == 0;
    SDL_SetWindowMinimumSize(window, host::kWidth, host::kHeight);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    relayout();
    if (SDL_GetMouseFocus() == window) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        place_mouse(x, y);
        mouse_input.settle();
    }
    // Black until the editor has something to show. The audio device opens with the first
    // tone (sdl_audio.cpp).
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    return true;
}

}  // namespace sdl_host

namespace host {

void attach(const Display* d) { frames.attach(d); }

MouseState mouse() {
    serve_query([](double t) { return mouse_input.next_at(t); });
    return mouse_input.take(now_ms());
}

bool key_waiting() {
    serve_query([](double t) { return keys.empty() ? kNever : t; });
    return !keys.empty();
}

int read_key() {
    for (;;) {
        pump();
        present_if_due(true);
        if (!keys.empty()) return keys.take();
        wait_for_event(kNever);
    }
}

void tone(int freq) {
    // Opening a device can take a while: what the editor drew before the tone shows first.
    if (freq > 0 && !sdl_host::audio_is_open()) present_if_due(true);
    sdl_host::audio_set(freq);
}

void tone_off() { sdl_host::audio_set(0); }

void delay(int ms) {
    const double end = now_ms() + std::max(ms, 0);
    for (;;) {
        pump();
        present_if_due(true);
        if (now_ms() >= end) break;
        wait_for_event(end);
    }
    idle.stir();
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
