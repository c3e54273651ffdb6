#include "editor/drawing.h"

#include <cstdio>

#include "mouse/mouse.h"
#include "platform/graphics.h"
#include "screen/screen_frame.h"

icon_record pixels;
short pixelcolor = 15;
short preva, prevb, prevx, prevy, prevcol;

namespace {

// Only a change that moves to another cell takes a new colour to restore, so a run of
// changes to one cell is undone as a whole.
void capture(int a, int b) {
    if (a != preva || b != prevb) prevcol = pixels[a][b];
    preva = static_cast<short>(a);
    prevb = static_cast<short>(b);
    prevx = x;
    prevy = y;
}

}  // namespace

void grid_branch(int a, int b) {
    if (buttons == 1) {
        capture(a, b);
        pixels[a][b] = pixelcolor;
        mouse_int(2);
        setcolor(pixelcolor);
        setfillstyle(SOLID_FILL, pixelcolor);
        floodfill(x, y, 4);
        mouse_int(1);
    }
    if (buttons == 2) {
        capture(a, b);
        pixels[a][b] = 0;
        mouse_int(2);
        setfillstyle(SOLID_FILL, 0);
        floodfill(x, y, 4);
        setfillstyle(SOLID_FILL, pixelcolor);
        mouse_int(1);
    }
    char status[8];
    std::snprintf(status, sizeof status, "%d,%d", a, b);
    statusbar(status, 3);
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) putpixel(560 + i, 380 + j, cell_color(pixels[j][i]));
}

void undo() {
    setfillstyle(SOLID_FILL, cell_color(prevcol));
    pixels[preva][prevb] = prevcol;
    // Before any cell has changed the record names the screen point (0, 0), outside the
    // grid, where a fill would not be bounded by the red lines: refill the cell's square
    // from its middle instead.
    if (prevx < 161 || prevx > 479 || prevy < 91 || prevy > 409)
        floodfill(170 + 20 * prevb, 100 + 20 * preva, 4);
    else
        floodfill(prevx, prevy, 4);
    setfillstyle(SOLID_FILL, pixelcolor);
}
