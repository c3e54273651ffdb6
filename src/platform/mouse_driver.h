// The software mouse driver, reached through its interrupt services as a register block:
// 1 show the pointer, 2 hide it, 3 position and buttons, 7 horizontal range, 8 vertical
// range, 9 pointer shape. It tracks the physical mouse from the host and keeps the
// pointer part of the display, which the host composites over the picture.
#pragma once

#include <cstdint>

struct REGS {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

// The segment registers; the one buffer a service takes (the shape of service 9) is
// passed as one address in es, standing for the es:dx pair.
struct SREGS {
    const void* es = nullptr;
};

// Carry out the service named in in.ax; results in out.
void mouse_interrupt(const REGS& in, REGS& out, const SREGS& sregs);
