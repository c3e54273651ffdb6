// The host: what the program needs of the machine it runs on. One interface, three
// implementations chosen at link time: the SDL2 window (sdl/sdl_host.cpp), the web page
// (web/web_host.cpp) and the scripted replay on a virtual clock (replay/replay_host.cpp).
// Nothing above the platform layer calls it.
#pragma once

#include <cstdint>

namespace host {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The pointer as the mouse driver shows it. The host composites it over the picture when
// it presents a frame; it is never drawn into the picture itself.
// The driver tracks the mouse by itself: the pointer stands at the physical mouse position
// limited to the range below, also while the program is not asking where it is.
struct Pointer {
    bool shown = false;
    int x = 0, y = 0;          // screen position of the hot spot at the driver's last query
    int min_x = 0, max_x = kWidth - 1, min_y = 0, max_y = kHeight - 1;  // the range
    int hot_x = 0, hot_y = 0;  // hot spot inside the 16 x 16 shape
    uint16_t screen_mask[16] = {};
    uint16_t cursor_mask[16] = {};
};

// Everything a user can see. Owned by the platform layer, read by the host.
struct Display {
    uint8_t index[kHeight][kWidth] = {};  // colour index 0..15 of every pixel
    uint8_t level[16][3] = {};            // red, green, blue level 0..63 of each colour index
    Pointer pointer;
    uint64_t version = 0;                 // changes whenever anything above changes
};

struct MouseState {
    int x = 0, y = 0;  // physical position in screen pixels (not yet limited to the range)
    int buttons = 0;   // bit 0 left, bit 1 right, bit 2 middle
};

// Called once by the program's entry before the editor starts drawing.
void attach(const Display* display);

// One position and button query of the physical mouse.
MouseState mouse();

// Keyboard: is a key code waiting; take the next one, waiting for it if need be.
bool key_waiting();
int read_key();

// Speaker: start (or move) a tone of freq Hz; stop it.
void tone(int freq);
void tone_off();

// Wait ms milliseconds.
void delay(int ms);

// The mouse driver has been handed a new pointer shape (32 words: screen mask, cursor mask).
void pointer_shape(int hot_x, int hot_y, const uint16_t words[32]);

// Whether the window system has asked the program to close (the window's close button,
// Alt+F4) since the last call: true once for each request. Hosts without a window of
// their own never ask.
bool close_requested();

// End the process with the given status.
[[noreturn]] void exit(int status);

}  // namespace host
