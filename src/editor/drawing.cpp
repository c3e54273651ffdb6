#include "editor/drawing.h"

#include <cstdio>

#include "platform/graphics.h"
#include "screen/grid.h"
#include "screen/screen_frame.h"

icon_record picture;
short drawing_color = 15;

namespace {

// The undo record: the last changed cell and the colour to give it back. All 0 at program
// start, so that an Undo before any change blackens cell (0, 0).
struct LastChange {
    int row = 0, column = 0;
    short color = 0;
};
LastChange last_change;

// Only a change that moves to another cell takes a new colour to restore, so a run of
// changes to one cell is undone as a whole.
void capture(int row, int column) {
    if (row != last_change.row || column != last_change.column) last_change.color = picture[row][column];
    last_change.row = row;
    last_change.column = column;
}

}  // namespace

void grid_pass(int row, int column, bool may_paint) {
    if (may_paint && mouse.buttons == 1) {
        capture(row, column);
        picture[row][column] = drawing_color;
        mouse_int(2);
        setcolor(drawing_color);
        show_cell(row, column);
        mouse_int(1);
    }
    if (may_paint && mouse.buttons == 2) {
        capture(row, column);
        picture[row][column] = 0;
        mouse_int(2);
        show_cell(row, column);
        setfillstyle(SOLID_FILL, drawing_color);
        mouse_int(1);
    }
    char status[8];
    std::snprintf(status, sizeof status, "%d,%d", row, column);
    show_status(status, 3);
    for (int c = 0; c < layout::grid_cells; ++c)
        for (int r = 0; r < layout::grid_cells; ++r)
            putpixel(layout::preview_image.left + c, layout::preview_image.top + r, cell_color(picture[r][c]));
}

void undo() {
    picture[last_change.row][last_change.column] = last_change.color;
    // The pointer is on the Undo tool or in the Options menu, away from the grid.
    show_cell(last_change.row, last_change.column);
    setfillstyle(SOLID_FILL, drawing_color);
}
