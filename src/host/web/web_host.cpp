// The host in a web page: the picture in a <canvas>, the mouse and the keyboard from the
// page's events, the speaker on WebAudio. The page side of it is web_host.js, linked into
// the same script; this file keeps the program's state and decides when to give the
// browser its turn.
//
// The editor is written as loops that ask for the mouse and wait for keys. Compiled with
// Asyncify, a wait here suspends the whole call stack and hands control back to the page,
// which delivers events and draws frames until the wait ends. Events are queued in module
// memory as they come, so nothing is lost between two waits. A query that finds nothing new
// since the previous one waits for the next event or one frame's time at most; a program
// that keeps running without waiting still gives the page a turn every frame.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "host/compositor.h"
#include "host/host.h"
#include "host/mouse_queue.h"
#include "host/web/web_host.h"

namespace {

constexpr int kIdleWaitMs = 16;       // longest wait of a query that found nothing new
constexpr double kRunMs = 16;         // longest stretch without giving the page a turn
constexpr size_t kKeyLimit = 64;      // key codes kept while the editor does not read them

// Presentation.
const host::Display* display = nullptr;
uint64_t presented_version = 0;
int presented_x = -1, presented_y = -1;  // pointer position in the presented frame
bool canvas_dirty = true;                // nothing presented since the display was attached
std::vector<uint32_t> rgb;
std::vector<uint32_t> rgba;  // the same pixels as the canvas takes them: R, G, B, A bytes
bool ended = false;

// The physical mouse as the events tell it, and the states the editor has yet to see.
MouseQueue mouse_input;
host::MouseState& mouse_now = mouse_input.now;

std::deque<int> keys;

// What the previous query saw, to tell whether anything happened since.
uint64_t events_seen = 0;
uint64_t events_at_query = 0;
uint64_t version_at_query = 0;
double last_turn = 0;  // when the page last had its turn

// The display as a query without events last saw it. The editor redraws some things on
// every pass of its loops (the status line while the pointer is on the grid) the way they
// were; such a pass has drawn nothing new, and the query waits all the same.
host::Display seen;
uint64_t seen_version = 0;

}  // namespace

// ---- the page side (web_host.js) ------------------------------------------------------

EM_JS(void, page_start_display, (), { PictarnPage.startDisplay(); });
EM_ASYNC_JS(void, page_open_files, (), { await PictarnPage.openFiles(); });
EM_ASYNC_JS(void, page_wait, (int ms, int on_input, int on_frame), {
    await PictarnPage.wait(ms, on_input, on_frame);
});
EM_JS(void, page_request_frame, (), { PictarnPage.requestFrame(); });
EM_JS(void, page_present, (const uint32_t* pixels), { PictarnPage.present(pixels); });
EM_JS(void, page_tone, (int freq), { PictarnPage.tone(freq); });
EM_ASYNC_JS(void, page_end, (int status), {
    PictarnPage.end(status);
    // The program has ended: it is never resumed.
    await new Promise(() => {});
});

namespace {

// The pointer's place in the next frame: where the physical mouse is now, limited to the
// driver's range, since the driver follows the mouse even when the editor does not ask.
void pointer_place(int& x, int& y) {
    x = mouse_now.x;
    y = mouse_now.y;
    compositor::limit(display->pointer, x, y);
}

bool frame_wanted() {
    if (!display || ended) return false;
    if (canvas_dirty || display->version != presented_version) return true;
    if (!display->pointer.shown) return false;
    int x, y;
    pointer_place(x, y);
    return x != presented_x || y != presented_y;
}

void present(bool with_pointer) {
    int x, y;
    pointer_place(x, y);
    if (with_pointer) compositor::to_rgb(*display, x, y, rgb.data());
    else compositor::to_rgb(*display, false, rgb.data());
    for (size_t i = 0; i < rgb.size(); ++i) {
        const uint32_t c = rgb[i];
        rgba[i] = 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
    }
    page_present(rgba.data());
    presented_version = display->version;
    presented_x = x;
    presented_y = y;
    canvas_dirty = false;
}

// Frames are drawn by the page at its next animation frame, at most one a frame.
void want_frame() {
    if (frame_wanted()) page_request_frame();
}

void wait(int ms, bool on_input, bool on_frame) {
    page_wait(ms, on_input ? 1 : 0, on_frame ? 1 : 0);
    last_turn = emscripten_get_now();
}

// A program busy for a whole frame without waiting lets the page draw and take events.
void give_turn_if_due() {
    if (emscripten_get_now() - last_turn >= kRunMs) wait(kIdleWaitMs, false, true);
}

bool same_pointer(const host::Pointer& a, const host::Pointer& b) {
    return a.shown == b.shown && a.x == b.x && a.y == b.y && a.min_x == b.min_x && a.max_x == b.max_x &&
           a.min_y == b.min_y && a.max_y == b.max_y && a.hot_x == b.hot_x && a.hot_y == b.hot_y &&
           std::memcmp(a.screen_mask, b.screen_mask, sizeof a.screen_mask) == 0 &&
           std::memcmp(a.cursor_mask, b.cursor_mask, sizeof a.cursor_mask) == 0;
}

// Whether the display is as the previous query without events saw it; remembers it. A
// display drawn again as it was presented needs no new frame either.
bool drawn_as_seen() {
    if (display->version == seen_version) return true;
    const bool same = std::memcmp(display->index, seen.index, sizeof seen.index) == 0 &&
                      std::memcmp(display->level, seen.level, sizeof seen.level) == 0 &&
                      same_pointer(display->pointer, seen.pointer);
    if (same) {
        if (presented_version == seen_version) presented_version = display->version;
    } else {
        seen = *display;
    }
    seen_version = display->version;
    return same;
}

// A query that finds nothing new since the previous one (no event, nothing drawn that was
// not there) waits for the next event, or a frame's time at most: the editor is then only
// waiting for the user.
void idle_if_nothing_new() {
    const uint64_t version = display ? display->version : 0;
    const bool nothing_new =
        events_seen == events_at_query && (version == version_at_query || (display && drawn_as_seen()));
    want_frame();
    if (nothing_new) wait(kIdleWaitMs, true, false);
    else give_turn_if_due();
    events_at_query = events_seen;
    version_at_query = version;
}

}  // namespace

// ---- what the page calls ---------------------------------------------------------------

extern "C" {

// The mouse at picture pixel (x, y) with the given buttons (bit 0 left, 1 right, 2 middle).
EMSCRIPTEN_KEEPALIVE void pictarn_web_mouse(int x, int y, int buttons) {
    if (ended) return;
    ++events_seen;
    mouse_now.x = x;
    mouse_now.y = y;
    mouse_input.pressed(buttons & 7);
}

// A key code; with extended set, the code is a scan code that comes after a 0.
EMSCRIPTEN_KEEPALIVE void pictarn_web_key(int code, int extended) {
    if (ended) return;
    ++events_seen;
    if (extended) {
        if (keys.size() + 2 > kKeyLimit) return;
        keys.push_back(0);
    } else if (keys.size() >= kKeyLimit) {
        return;
    }
    keys.push_back(code & 0xFF);
}

// The page's animation frame: draw the picture if anything visible changed.
EMSCRIPTEN_KEEPALIVE void pictarn_web_frame() {
    if (frame_wanted()) present(true);
}

}  // extern "C"

namespace web_host {

void start() {
    // Emscripten starts with a file creation mask of 0777, under which a file made private
    // and then given the usual permissions less the mask (a saved picture) could never be
    // read again; a page has no login to set it, so it gets the usual one here.
    ::umask(022);
    rgb.assign(static_cast<size_t>(host::kWidth) * host::kHeight, 0);
    rgba.assign(rgb.size(), 0xFF000000u);
    page_start_display();
    page_open_files();
    last_turn = emscripten_get_now();
}

}  // namespace web_host

namespace host {

void attach(const Display* d) {
    display = d;
    canvas_dirty = true;
    want_frame();
}

MouseState mouse() {
    if (mouse_input.empty()) {
        idle_if_nothing_new();
    } else {
        want_frame();
        give_turn_if_due();
        events_at_query = events_seen;
        version_at_query = display ? display->version : 0;
    }
    return mouse_input.take(emscripten_get_now());
}

bool key_waiting() {
    if (keys.empty()) {
        idle_if_nothing_new();
    } else {
        want_frame();
        give_turn_if_due();
    }
    return !keys.empty();
}

int read_key() {
    for (;;) {
        want_frame();
        if (!keys.empty()) {
            const int k = keys.front();
            keys.pop_front();
            return k;
        }
        wait(1000, true, false);
    }
}

void tone(int freq) { page_tone(std::max(freq, 0)); }

void tone_off() { page_tone(0); }

void delay(int ms) {
    const double end = emscripten_get_now() + std::max(ms, 0);
    for (;;) {
        want_frame();
        const double left = end - emscripten_get_now();
        if (left <= 0) break;
        wait(static_cast<int>(std::ceil(left)), false, false);
    }
    give_turn_if_due();
}

// The tab's close or reload is the browser's to handle.
bool close_requested() { return false; }

// The shape itself is part of the display, whose version has changed with it.
void pointer_shape(int, int, const uint16_t*) {}

// The page keeps showing the last screen, without the driver's pointer (the page's own
// pointer is back over it), and tells the user that the program has ended.
void exit(int status) {
    if (display) present(false);
    ended = true;
    tone_off();
    for (;;) page_end(status);
}

}  // namespace host
