// The drawing: the 16 x 16 picture, the drawing colour, the magnified grid on the screen,
// the actual-size preview and the one-step undo.
#pragma once

#include "state/shared_state.h"

// One pass of the grid: paint (left button) or clear (right button) cell (row, column)
// under the pointer when may_paint, show the cell in the status line and repaint the
// preview. Runs while the pointer is inside the grid's outer lines.
void grid_pass(int row, int column, bool may_paint);

// Give the last changed cell back the colour it had before its run of changes.
void undo();
