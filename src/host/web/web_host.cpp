// The host in a web page: the picture in a <canvas>, the mouse and the keyboard from the
// page's events, the speaker on WebAudio. The page side of it is web_host.js, linked into
// the same script; this file keeps the program's state and decides when to give the
// browser its turn.
//
// The editor is written as loops that ask for the mouse and wait for keys. Compiled with
// Asyncify, a wait here suspends the whole call stack and hands control back to the page,
// which delivers events and draws frames until the wait ends. Events are queued in module
// memory as they come, so nothing is lost between two waits. A frame whose picture changed
// is put on the canvas by the query that finds it, for the browser to show at its next
// paint; one that only moves the pointer waits until the editor has answered the move, or
// for the page's next animation frame while the program waits. Once the editor's queries
// find nothing new (idle_watch.h), a query waits for the next input event with no timer
// running; a program that keeps running without waiting still gives the page a turn every
// frame.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "host/compositor.h"
#include "host/frame_tracker.h"
#include "host/host.h"
#include "host/idle_watch.h"
#include "host/key_queue.h"
#include "host/mouse_queue.h"
#include "host/pc_keys.h"
#include "host/web/web_host.h"

namespace {

constexpr double kRunMs = 16;  // longest stretch without giving the page a turn
constexpr int kTurnMs = 16;    // longest such turn, when the page draws no frame sooner

FrameTracker frames;
IdleWatch idle;
std::vector<uint32_t> rgb;
std::vector<uint32_t> rgba;  // the same pixels as the canvas takes them: R, G, B, A bytes
bool ended = false;

// The physical mouse as the events tell it, and the states the editor has yet to see.
MouseQueue mouse_input;
host::MouseState& mouse_now = mouse_input.now;

KeyQueue keys;

double last_turn = 0;  // when the page last had its turn

// The name of a key as the page's key events give it ("ArrowUp", "F5"), written here by
// the page before it calls pictarn_web_named_key.
char key_name[32];

}  // namespace

// ---- the page side (web_host.js) ------------------------------------------------------

EM_JS(void, page_start_display, (), { PictarnPage.startDisplay(); });
EM_ASYNC_JS(void, page_open_files, (), { await PictarnPage.openFiles(); });
// ms < 0: no time limit.
EM_ASYNC_JS(void, page_wait, (int ms, int on_input, int on_frame), {
    await PictarnPage.wait(ms, on_input, on_frame);
});
EM_JS(void, page_present, (const uint32_t* pixels), { PictarnPage.present(pixels); });
EM_JS(void, page_tone, (int freq), { PictarnPage.tone(freq); });
EM_ASYNC_JS(void, page_end, (int status), {
    PictarnPage.end(status);
    // The program has ended: it is never resumed.
    await new Promise(() => {});
});

namespace {

void present(bool with_pointer) {
    const FrameTracker::Place at = frames.pointer_at(mouse_now);
    if (with_pointer) compositor::to_rgb(*frames.display(), at.x, at.y, rgb.data());
    else compositor::to_rgb(*frames.display(), false, rgb.data());
    for (size_t i = 0; i < rgb.size(); ++i) {
        const uint32_t c = rgb[i];
        rgba[i] = 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
    }
    page_present(rgba.data());
    frames.presented(mouse_now);
}

// Presents a frame when the picture changed, and also when only the pointer moved if
// `pointer_too` or once the editor has answered the move (see IdleWatch::answered).
void present_if_due(bool pointer_too) {
    if (ended) return;
    const FrameTracker::Due due = frames.due(mouse_now);
    if (due == FrameTracker::Due::kPicture ||
        (due == FrameTracker::Due::kPointer && (pointer_too || idle.answered()))) {
        present(true);
        idle.stir();
    }
}

void wait(int ms, bool on_input, bool on_frame) {
    page_wait(ms, on_input ? 1 : 0, on_frame ? 1 : 0);
    last_turn = emscripten_get_now();
}

// A program busy for a whole frame without waiting lets the page draw and take events.
void give_turn_if_due() {
    if (emscripten_get_now() - last_turn >= kRunMs) wait(kTurnMs, false, true);
}

constexpr double kNever = std::numeric_limits<double>::infinity();

// What every query does: present a frame if one is due; a query the editor asks with
// nothing new for it, a few times in a row, waits for the next input event before it
// answers (idle_watch.h), or until it has something new. `ready_at(t)` tells when that
// is: at t when the query has something to hand out now, a later time, or kNever.
template <typename ReadyAt>
void serve_query(ReadyAt ready_at) {
    present_if_due(false);
    const double now = emscripten_get_now();
    const double ready = ready_at(now);
    if (idle.query(ready <= now)) wait(ready == kNever ? -1 : static_cast<int>(std::ceil(ready - now)), true, false);
    else give_turn_if_due();
}

// The code of a key the page names, for the editor: plain, extended (0 and a scan code
// after it), or none.
struct NamedKey {
    const char* name;
    int code;
    bool extended;
};
constexpr NamedKey kNamedKeys[] = {
    {"Enter", pc_key::kEnter, false},       {"Backspace", pc_key::kBackspace, false},
    {"Escape", pc_key::kEscape, false},     {"Tab", pc_key::kTab, false},
    {"ArrowUp", pc_key::kUp, true},         {"ArrowDown", pc_key::kDown, true},
    {"ArrowLeft", pc_key::kLeft, true},     {"ArrowRight", pc_key::kRight, true},
    {"Home", pc_key::kHome, true},          {"End", pc_key::kEnd, true},
    {"PageUp", pc_key::kPageUp, true},      {"PageDown", pc_key::kPageDown, true},
    {"Insert", pc_key::kInsert, true},      {"Delete", pc_key::kDelete, true},
    {"F1", pc_key::function_key(1), true},  {"F2", pc_key::function_key(2), true},
    {"F3", pc_key::function_key(3), true},  {"F4", pc_key::function_key(4), true},
    {"F5", pc_key::function_key(5), true},  {"F6", pc_key::function_key(6), true},
    {"F7", pc_key::function_key(7), true},  {"F8", pc_key::function_key(8), true},
    {"F9", pc_key::function_key(9), true},  {"F10", pc_key::function_key(10), true},
    {"F11", pc_key::function_key(11), true}, {"F12", pc_key::function_key(12), true},
};

}  // namespace

// ---- what the page calls ---------------------------------------------------------------

extern "C" {

// The mouse at picture pixel (x, y) with the given buttons (bit 0 left, 1 right, 2 middle).
EMSCRIPTEN_KEEPALIVE void pictarn_web_mouse(int x, int y, int buttons) {
    if (ended) return;
    idle.stir();
    mouse_now.x = x;
    mouse_now.y = y;
    mouse_input.pressed(buttons & 7);
}

// A key that comes as one code: printable text, or Ctrl with a letter.
EMSCRIPTEN_KEEPALIVE void pictarn_web_key(int code) {
    if (ended) return;
    idle.stir();
    keys.push(code);
}

// Where the page writes the name of a key for pictarn_web_named_key, and how long it may be.
EMSCRIPTEN_KEEPALIVE char* pictarn_web_key_name() { return key_name; }
EMSCRIPTEN_KEEPALIVE int pictarn_web_key_name_size() { return static_cast<int>(sizeof key_name); }

// The key named in pictarn_web_key_name(): 1 when it is one the editor takes, 0 otherwise.
EMSCRIPTEN_KEEPALIVE int pictarn_web_named_key() {
    key_name[sizeof key_name - 1] = 0;
    for (const NamedKey& k : kNamedKeys) {
        if (std::strcmp(k.name, key_name) != 0) continue;
        if (!ended) {
            idle.stir();
            if (k.extended) keys.push_extended(k.code);
            else keys.push(k.code);
        }
        return 1;
    }
    return 0;
}

// The page's animation frame, while the program waits or has given the page its turn:
// draw the picture if anything visible changed, the pointer's place included.
EMSCRIPTEN_KEEPALIVE void pictarn_web_frame() {
    if (ended) return;
    if (frames.due(mouse_now) != FrameTracker::Due::kNone) present(true);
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

void attach(const Display* d) { frames.attach(d); }

MouseState mouse() {
    serve_query([](double t) { return mouse_input.next_at(t); });
    return mouse_input.take(emscripten_get_now());
}

bool key_waiting() {
    serve_query([](double t) { return keys.empty() ? kNever : t; });
    return !keys.empty();
}

int read_key() {
    for (;;) {
        present_if_due(true);
        if (!keys.empty()) return keys.take();
        wait(-1, true, false);
    }
}

void tone(int freq) { page_tone(std::max(freq, 0)); }

void tone_off() { page_tone(0); }

void delay(int ms) {
    const double end = emscripten_get_now() + std::max(ms, 0);
    for (;;) {
        present_if_due(true);
        const double left = end - emscripten_get_now();
        if (left <= 0) break;
        wait(static_cast<int>(std::ceil(left)), false, false);
    }
    idle.stir();
    give_turn_if_due();
}

// The tab's close or reload is the browser's to handle.
bool close_requested() { return false; }

// The shape itself is part of the display, whose version has changed with it.
void pointer_shape(int, int, const uint16_t*) {}

// The page keeps showing the last screen, without the driver's pointer (the page's own
// pointer is back over it), and tells the user that the program has ended.
void exit(int status) {
    if (frames.display()) present(false);
    ended = true;
    tone_off();
    for (;;) page_end(status);
}

}  // namespace host
