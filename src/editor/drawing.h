// The drawing: the 16 x 16 picture, the drawing colour, the magnified grid on the screen,
// the actual-size preview and the one-step undo.
#pragma once

#include "state/shared_state.h"

// The undo record: the last changed cell, the pointer position at that change and the
// colour to give it back.
extern short preva, prevb, prevx, prevy, prevcol;

// One pass of the grid: paint or clear cell (a, b) under the pointer, show the cell in the
// status line and repaint the preview. Runs while 161 <= x <= 479 and 91 <= y <= 409.
void grid_branch(int a, int b);

// Give the last changed cell back the colour it had before its run of changes.
void undo();
