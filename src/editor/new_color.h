// Two commands on the drawing as a whole: New, and the choice of the drawing colour.
#pragma once

// Ask, clear the drawing and restart the editor; returns only when the user declines.
void new_drawing();
// Show the colour cells, set the drawing colour to the one pressed and repaint the swatch.
void change_color();
