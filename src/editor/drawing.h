// The drawing: the 16 x 16 picture, the drawing colour, the magnified grid on the screen,
// the actual-size preview and the one-step undo.
#pragma once

#include "icon_record.h"

extern icon_record pixels;  // [row][column], colour indices; 0 is transparent
extern short pixelcolor;    // the drawing colour, 15 at program start

// The undo record: the last changed cell, the pointer position at that change and the
// colour to give it back.
extern short preva, prevb, prevx, prevy, prevcol;

// One pass of the grid: paint or clear cell (a, b) under the pointer, show the cell in the
// status line and repaint the preview. Runs while 161 <= x <= 479 and 91 <= y <= 409.
void grid_branch(int a, int b);

// Give the last changed cell back the colour it had before its run of changes.
void undo();

// The colour a cell's value shows in: values outside 0..15, which only an opened file can
// bring, show by their low four bits.
inline int cell_color(int value) { return value & 15; }
