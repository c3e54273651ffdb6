#include "screen/message_box.h"

#include "mouse/mouse.h"
#include "platform/graphics.h"
#include "platform/services.h"
#include "state/shared_state.h"

Block dbox;

void draw_dbox(const char* string, const char* mssg1, const char* mssg2, const char* choice) {
    static const int poly[10] = {200, 185, 400, 185, 400, 200, 200, 200, 200, 185};
    static const int poly2[10] = {200, 200, 400, 200, 400, 276, 200, 276, 200, 200};
    const unsigned size = imagesize(197, 182, 407, 279);
    dbox = take_block(size);
    // Without memory for the screen under it the box opens all the same; closing it then
    // repaints the grid it covered.
    if (dbox) getimage(197, 182, 407, 279, dbox.get());
    setfillstyle(SOLID_FILL, 0);
    fillpoly(5, poly2);
    setcolor(14);
    rectangle(200, 184, 400, 275);
    rectangle(199, 185, 401, 276);
    setfillstyle(SOLID_FILL, 3);
    fillpoly(5, poly);
    outtextxy(205, 189, string);
    setcolor(3);
    outtextxy(210, 210, mssg1);
    outtextxy(210, 225, mssg2);
    setcolor(15);
    outtextxy(270, 260, choice);
    setcolor(pixelcolor);
    setfillstyle(SOLID_FILL, pixelcolor);
}

void clear_dbox() {
    if (dbox) {
        putimage(197, 182, dbox.get(), COPY_PUT);
        dbox.reset();
        return;
    }
    // The box lies inside the drawing grid: its red lines and the squares in the colours
    // of the drawing.
    for (int py = 182; py <= 279; ++py)
        for (int px = 197; px <= 407; ++px) {
            const bool on_line = (px - 160) % 20 == 0 || (py - 90) % 20 == 0;
            putpixel(px, py, on_line ? 4 : cell_color(pixels[(py - 90) / 20][(px - 160) / 20]));
        }
}

bool confirm() {
    for (;;) {
        if (x >= 272 && x <= 291 && y >= 258 && y <= 267 && buttons == 1) return true;
        // The [N] button is two rows shorter than [Y].
        if (x >= 312 && x <= 331 && y >= 259 && y <= 266 && buttons == 1) {
            mouse_int(2);
            clear_dbox();
            mouse_int(1);
            return false;
        }
        poll_mouse();
    }
}

void exit_confirmation() {
    draw_dbox("Message!", "Are you sure you want", "to Exit?", "[Y]  [N]");
    if (confirm()) exit_program(0);
}
