#include "editor/new_color.h"

#include "editor/drawing.h"
#include "editor/main_loop.h"
#include "mouse/mouse.h"
#include "platform/graphics.h"
#include "screen/message_box.h"
#include "screen/tooltips.h"

void new_drawing() {
    const int prevcolor = getcolor();
    draw_dbox("Caution!", "You may lose unsaved", "data. Continue?", "[Y]  [N]");
    if (!confirm()) return;
    setcolor(0);
    for (int yy = 89; yy <= 410; ++yy) line(158, yy, 481, yy);
    for (auto& r : pixels)
        for (auto& cell : r) cell = 0;
    setcolor(prevcolor);
    restart();
}

void change_color() {
    // The colours offered, two rows of seven; black and red are not among them.
    static const short colindex[2][14] = {{1, 2, 3, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15}};
    static const int colbox[10] = {550, 229, 587, 229, 587, 260, 550, 260, 550, 229};
    draw_dbox("Select Color", "", "", "");
    setcolor(15);
    rectangle(210, 210, 385, 260);
    line(210, 235, 385, 235);
    for (int c = 1; c <= 6; ++c) line(210 + 25 * c, 210, 210 + 25 * c, 260);
    for (int c = 0; c < 7; ++c) {
        setfillstyle(SOLID_FILL, colindex[0][c]);
        floodfill(215 + 25 * c, 215, 15);
    }
    for (int c = 0; c < 7; ++c) {
        setfillstyle(SOLID_FILL, colindex[1][c]);
        floodfill(215 + 25 * c, 255, 15);
    }
    while (!(x >= 210 && y >= 210 && x <= 385 && y <= 260 && buttons == 1)) poll_mouse();
    // The lines belong to the cell right of and below them; the right and bottom border
    // lines to the last column and the lower row.
    int row = (y - 210) / 25, column = (x - 210) / 25;
    if (column > 6) column = 6;
    if (row > 1) row = 1;
    pixelcolor = colindex[row][column];
    mouse_int(2);
    clear_dbox();
    setfillstyle(SOLID_FILL, pixelcolor);
    fillpoly(5, colbox);
    // A "Color" tooltip over the swatch keeps the new colour when it is removed.
    bubble_keep(550, 229, 587, 260);
    mouse_int(1);
}
