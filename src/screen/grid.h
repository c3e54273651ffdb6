// The magnified drawing grid on the screen: its red lines, and each cell's square showing
// the cell's colour.
#pragma once

// The 17 + 17 red lines, whole.
void draw_grid_lines();
// Fill the inside of cell (row, column), its 19 x 19 pixels between the lines, with the
// colour the drawing gives the cell, whatever the square held: the square always shows
// the cell, and the lines are never painted. Leaves the fill style solid in that colour.
void show_cell(int row, int column);
