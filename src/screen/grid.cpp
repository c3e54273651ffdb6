/*
 * Paints the lines and the cell squares at places the layout computes, taking each square's colour
 * from the shared drawing.
 */
#include "screen/grid.h"

#include "platform/graphics.h"
#include "state/shared_state.h"

void draw_grid_lines() {
    setcolor(4);
    // The bound is inclusive: n cells need n + 1 lines.
    for (int k = 0; k <= layout::grid_cells; ++k)
        line(layout::grid_lines.left, layout::grid_line_y(k), layout::grid_lines.right, layout::grid_line_y(k));
    for (int k = 0; k <= layout::grid_cells; ++k)
        line(layout::grid_line_x(k), layout::grid_lines.top, layout::grid_line_x(k), layout::grid_lines.bottom);
}

void show_cell(int row, int column) {
    const layout::Rect inside = layout::cell_inside(row, column);
    setfillstyle(SOLID_FILL, cell_color(picture[row][column]));
    bar(inside.left, inside.top, inside.right, inside.bottom);
}
