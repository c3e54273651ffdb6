/*
 * Shows one tooltip at a time by saving the screen rectangle under it, drawing over that, and
 * later putting the copy back. The saved block, its corner and bflag together describe the tooltip
 * that is up; bubble_keep edits the copy in between.
 */
#include "screen/tooltips.h"

#include <cstring>

#include "mouse/mouse.h"
#include "platform/graphics.h"
#include "state/shared_state.h"

int bflag = 0;
Block bubl;
int bublx, bubly;

void bubble(int bx, int by, const char* str) {
    if (bflag == 0) {
        const int w = 9 * static_cast<int>(std::strlen(str));
        const int outline[10] = {bx, by, bx + w, by, bx + w, by + 10, bx, by + 10, bx, by};
        mouse_int(2);
        bubl = take_block(imagesize(bx, by, bx + w, by + 10));
        // Without memory for what lies under it, no tooltip is drawn.
        if (bubl) {
            getimage(bx, by, bx + w, by + 10, bubl.get());
            setfillstyle(SOLID_FILL, 14);
            setcolor(3);
            fillpoly(5, outline);
            setcolor(0);
            outtextxy(bx + 3, by + 2, str);
        }
        // Stands outside the test so that the mouse_int(2) above is matched even when no block was
        // had.
        mouse_int(1);
        if (bubl) {
            bublx = bx;
            bubly = by;
            bflag = 1;
        }
    }
    setfillstyle(SOLID_FILL, pixelcolor);
}

void clear_bubble() {
    mouse_int(2);
    if (bubl) putimage(bublx, bubly, bubl.get(), COPY_PUT);
    mouse_int(1);
    bubl.reset();
    bflag = 0;
}

void bubble_keep(int left, int top, int right, int bottom) {
    if (!bflag || !bubl) return;
    unsigned char* saved = bubl.get();
    // The block starts with width and height, two bytes each, low byte first, then one byte per
    // pixel by rows: with w = 37, column 2 of row 1 is byte 4 + 37 + 2 = 43.
    const int w = saved[0] | saved[1] << 8, h = saved[2] | saved[3] << 8;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const int sx = bublx + c, sy = bubly + r;
            if (sx >= left && sx <= right && sy >= top && sy <= bottom)
                saved[4 + r * w + c] = static_cast<unsigned char>(getpixel(sx, sy));
        }
}
