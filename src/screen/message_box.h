// The message box: the one modal box, with a cyan title bar and a yellow double frame,
// over the middle of the drawing grid; and the [Y]/[N] confirmation loop inside it.
#pragma once

#include "state/shared_state.h"

// Save the screen under the box and draw it with its title, two lines and choice line.
// Leaves the drawing colour and the fill, solid, in the drawing colour.
void open_message_box(const char* title, const char* line1, const char* line2, const char* choice);
// Put back the screen under the box and release the saved copy.
void close_message_box();

// The confirmation loop with the box open: true for [Y]; for [N] the box has been closed
// (pointer hidden around it) and false is returned. With close_is_yes a request of the
// window system to close the program, seen after the first poll, counts as [Y].
bool confirm(bool close_is_yes = false);

// The exit confirmation, opened by a press on the close box or on File, Exit: [Y] ends
// the process with status 0; [N] closes the box. A request of the window system to close
// the program while the box is up ends it at once, as [Y] does.
void exit_confirmation();

// The same, asked by the window system (its close button, Alt+F4) rather than by a press:
// it takes no answer from a button that was already down when it opened.
void exit_confirmation_on_request();
