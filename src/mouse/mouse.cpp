/*
 * Loads a function number and its arguments into a register block, calls the mouse driver and
 * reads the answer from the same block. poll_mouse gathers the answers in the shared state that
 * the menus test.
 */
#include "mouse/mouse.h"

PolledMouse mouse;

namespace {

// The register block of the last driver call: the position query leaves the buttons in bx.
REGS regs;
SREGS sregs;

}  // namespace

// Function 7 sets the horizontal limits and function 8 the vertical ones; an x2 of 319 gives a
// right limit of 638.
void MouseRange(int x1, int y1, int x2, int y2) {
    regs.ax = 7;
    regs.cx = static_cast<uint16_t>(2 * x1);
    regs.dx = static_cast<uint16_t>(2 * x2);
    mouse_interrupt(regs, regs, sregs);
    regs.ax = 8;
    regs.cx = static_cast<uint16_t>(y1);
    regs.dx = static_cast<uint16_t>(y2);
    mouse_interrupt(regs, regs, sregs);
}

// Uses a block of its own, so that showing or hiding the pointer leaves the last query's buttons
// in regs.bx.
void mouse_int(int function) {
    REGS r;
    r.ax = static_cast<uint16_t>(function);
    mouse_interrupt(r, r, sregs);
}

int GetMouseX() {
    regs.ax = 3;
    mouse_interrupt(regs, regs, sregs);
    return regs.cx;
}

int GetMouseY() {
    regs.ax = 3;
    mouse_interrupt(regs, regs, sregs);
    return regs.dx;
}

void ChangeCursor(const void* shape) {
    regs.ax = 9;
    regs.bx = 5;
    regs.cx = 0;
    regs.dx = 0;
    sregs.es = shape;
    mouse_interrupt(regs, regs, sregs);
}

// The buttons must be taken after GetMouseY, whose query is the last to fill regs.bx.
void poll_mouse() {
    mouse.x = static_cast<short>(GetMouseX());
    mouse.y = static_cast<short>(GetMouseY());
    mouse.buttons = static_cast<short>(regs.bx & 3);
}
