// The mouse layer: the only code that talks to the mouse driver, and the polled pointer
// state that every loop of the editor tests.
#pragma once

#include "platform/mouse_driver.h"

// What the last poll found.
struct PolledMouse {
    short x = 0;        // pointer position: x 0..638, y 0..479
    short y = 0;
    short buttons = 0;  // bit 0 left, bit 1 right
};
extern PolledMouse mouse;

// Confine the pointer: horizontally to 2*x1..2*x2, vertically to y1..y2.
void MouseRange(int x1, int y1, int x2, int y2);
// 1 shows the pointer, 2 hides it.
void mouse_int(int function);
int GetMouseX();
int GetMouseY();
// Hand the driver a 32-word pointer shape with the hot spot (5, 0).
void ChangeCursor(const void* shape);

// Poll the mouse: x from one query, y and buttons from the next.
void poll_mouse();
