// Tooltips: a small yellow caption at the pointer, one at a time, until the right button.
#pragma once

#include "state/shared_state.h"

// Show str in a tooltip with its top-left corner at (left, top), unless one is shown.
void show_tooltip(int left, int top, const char* str);
// Remove the shown tooltip, putting back what was under it.
void remove_tooltip();

// Something was drawn over the shown tooltip within the rectangle kept that should
// outlast it: take the screen there into the saved rectangle, so that the removal keeps it.
void keep_under_tooltip(const layout::Rect& kept);
