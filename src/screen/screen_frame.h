// The fixed furniture of the editor screen: title bar, menu bar, outer frame, the
// preview's caption and frame, and the status line; and the two ways the screen draws a
// rectangle of the layout.
#pragma once

#include "layout/screen_layout.h"

// Clear the screen and draw the title bar, its window boxes and emblem, the menu bar
// and the outer frame. Leaves the drawing colour 14 and the fill pattern 2 in colour 4.
void draw_title_and_menu_bar();
// The preview's caption bar and frame.
void draw_preview_frame();
// Blank the status line, frame it and write message in color; the fill settings are put
// back, the drawing colour stays color.
void show_status(const char* message, int color);

// The rectangle's edge in the drawing colour.
void outline(const layout::Rect& r);
// The rectangle filled with the fill style, its edge in the drawing colour.
void filled_box(const layout::Rect& r);
// Text at a place of the layout.
void text_at(const layout::Point& p, const char* text);
