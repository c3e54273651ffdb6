/*
 * Answers mouse requests chosen by in.ax, keeping the pointer's place, limits, shape and
 * visibility in the shared screen display. Requests that alter what the user sees raise the
 * display version. The position is taken from the host only when a program asks for it with
 * request 3, so a program has to keep polling for the pointer to move here.
 */
#include "platform/mouse_driver.h"

#include <cstring>
#include <utility>

#include "host/compositor.h"
#include "host/host.h"
#include "platform/graphics.h"

namespace {

// The driver's own pointer until a program hands it another: a white arrow with a black
// edge, its tip the hot spot.
constexpr uint16_t kArrow[32] = {
    // screen mask
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F,
    // cursor mask
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000,
};

// Starts at -1, so one show reveals the pointer. After two hides it takes two shows, which lets
// hide and show pairs nest.
int visibility = -1;  // shown while 0; each hide counts down, each show back up to 0
bool started = false;

// Reach the pointer through here, so that the arrow is in place before the first request is
// handled.
host::Pointer& pointer() {
    host::Pointer& p = screen_display().pointer;
    if (!started) {
        started = true;
        std::memcpy(p.screen_mask, kArrow, sizeof p.screen_mask);
        std::memcpy(p.cursor_mask, kArrow + 16, sizeof p.cursor_mask);
        p.hot_x = p.hot_y = 0;
        p.shown = false;
    }
    return p;
}

void changed() { ++screen_display().version; }

}  // namespace

void mouse_interrupt(const REGS& in, REGS& out, const SREGS& sregs) {
    host::Pointer& p = pointer();
    // Registers that a request does not set come back as they went in; an unknown request does
    // nothing more.
    out = in;
    switch (in.ax) {
        case 1:
            // Extra shows are not saved up: at 0 the count stays, and a single hide still hides.
            if (visibility < 0) ++visibility;
            if (visibility == 0 && !p.shown) {
                p.shown = true;
                changed();
            }
            break;
        case 2:
            --visibility;
            if (p.shown) {
                p.shown = false;
                changed();
            }
            break;
        case 3: {
            const host::MouseState m = host::mouse();
            int mx = m.x, my = m.y;
            // Limited before the comparison, so the stored and the reported position agree.
            compositor::limit(p, mx, my);
            if (mx != p.x || my != p.y) {
                p.x = mx;
                p.y = my;
                changed();
            }
            out.bx = static_cast<uint16_t>(m.buttons & 7);
            out.cx = static_cast<uint16_t>(mx);
            out.dx = static_cast<uint16_t>(my);
            break;
        }
        case 7:
        case 8: {
            // Read as signed, so 0xFFFF is -1; limits given in reverse order are swapped.
            int lo = static_cast<int16_t>(in.cx), hi = static_cast<int16_t>(in.dx);
            if (lo > hi) std::swap(lo, hi);
            if (in.ax == 7) {
                p.min_x = lo;
                p.max_x = hi;
            } else {
                p.min_y = lo;
                p.max_y = hi;
            }
            // Applies the new range to the stored position at once, without waiting for the next
            // request 3.
            compositor::limit(p, p.x, p.y);
            changed();
            break;
        }
        case 9: {
            uint16_t words[32];
            // sregs.es must lead to 64 readable bytes: 16 words of screen mask, then 16 of cursor
            // mask.
            std::memcpy(words, sregs.es, sizeof words);
            std::memcpy(p.screen_mask, words, sizeof p.screen_mask);
            std::memcpy(p.cursor_mask, words + 16, sizeof p.cursor_mask);
            p.hot_x = static_cast<int16_t>(in.bx);
            p.hot_y = static_cast<int16_t>(in.cx);
            changed();
            host::pointer_shape(p.hot_x, p.hot_y, words);
            break;
        }
        default:
            break;
    }
}
