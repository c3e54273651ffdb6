// The message box: the one modal box, with a cyan title bar and a yellow double frame,
// over the middle of the drawing grid; and the [Y]/[N] confirmation loop inside it.
#pragma once

#include "state/shared_state.h"

// Save the screen under the box and draw it with its title, two lines and choice line.
// Leaves the drawing colour and the fill, solid, in the drawing colour pixelcolor.
void draw_dbox(const char* string, const char* mssg1, const char* mssg2, const char* choice);
// Put back the screen under the box and release the saved copy.
void clear_dbox();

// The confirmation loop with the box open: true for [Y]; for [N] the box has been closed
// (pointer hidden around it) and false is returned.
bool confirm();

// The exit confirmation: [Y] ends the process with status 0; [N] closes the box.
void exit_confirmation();
