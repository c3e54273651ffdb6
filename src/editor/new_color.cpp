#include "editor/new_color.h"

#include "editor/drawing.h"
#include "editor/main_loop.h"
#include "platform/graphics.h"
#include "screen/message_box.h"
#include "screen/toolbox.h"
#include "screen/tooltips.h"

void new_drawing() {
    const int color_before = getcolor();
    open_message_box("Caution!", "You may lose unsaved", "data. Continue?", "[Y]  [N]");
    if (!confirm()) return;
    setcolor(0);
    const layout::Rect& wipe = layout::new_drawing_wipe;
    for (int yy = wipe.top; yy <= wipe.bottom; ++yy) line(wipe.left, yy, wipe.right, yy);
    for (auto& r : picture)
        for (auto& cell : r) cell = 0;
    setcolor(color_before);
    restart();
}

void change_color() {
    // The colours offered, two rows of seven; black and red are not among them.
    static const short offered[2][7] = {{1, 2, 3, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15}};
    const layout::Rect& cells = layout::color_cells;
    open_message_box("Select Color", "", "", "");
    setcolor(15);
    rectangle(cells.left, cells.top, cells.right, cells.bottom);
    line(cells.left, cells.top + layout::color_cell, cells.right, cells.top + layout::color_cell);
    for (int c = 1; c <= 6; ++c)
        line(cells.left + layout::color_cell * c, cells.top, cells.left + layout::color_cell * c, cells.bottom);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 7; ++c) {
            const layout::Point seed = layout::color_cell_seed(r, c);
            setfillstyle(SOLID_FILL, offered[r][c]);
            floodfill(seed.x, seed.y, 15);
        }
    while (!left_press_in(cells)) poll_mouse();
    // The lines belong to the cell right of and below them; the right and bottom border
    // lines to the last column and the lower row.
    int row = (mouse.y - cells.top) / layout::color_cell, column = (mouse.x - cells.left) / layout::color_cell;
    if (column > 6) column = 6;
    if (row > 1) row = 1;
    drawing_color = offered[row][column];
    mouse_int(2);
    close_message_box();
    setfillstyle(SOLID_FILL, drawing_color);
    fill_swatch();
    // A "Color" tooltip over the swatch keeps the new colour when it is removed.
    keep_under_tooltip(layout::swatch);
    mouse_int(1);
}
