// Tooltips: a small yellow caption at the pointer, one at a time, until the right button.
#pragma once

#include "state/shared_state.h"

extern Block bubl;  // the screen rectangle saved under it
extern int bublx, bubly;

// Show str in a tooltip with its top-left corner at (bx, by), unless one is shown.
void bubble(int bx, int by, const char* str);
// Remove the shown tooltip, putting back what was under it.
void clear_bubble();

// Something was drawn over the shown tooltip within the rectangle (left, top)-(right,
// bottom) that should outlast it: take the screen there into the saved rectangle, so
// that the removal keeps it.
void bubble_keep(int left, int top, int right, int bottom);
