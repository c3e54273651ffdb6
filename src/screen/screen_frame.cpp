/*
 * Draws the standing parts of the screen and the status line through small helpers that turn
 * layout rectangles and points into graphics calls. The graphics library holds one current colour,
 * fill style and font, so the order of the calls decides how each piece looks, and what a function
 * leaves set carries over to the next.
 */
#include "screen/screen_frame.h"

#include "platform/graphics.h"

void outline(const layout::Rect& r) { rectangle(r.left, r.top, r.right, r.bottom); }

void filled_box(const layout::Rect& r) {
    // The fifth point repeats the first, which closes the edge.
    const int corners[10] = {r.left, r.top, r.right, r.top, r.right, r.bottom, r.left, r.bottom, r.left, r.top};
    fillpoly(5, corners);
}

void text_at(const layout::Point& p, const char* text) { outtextxy(p.x, p.y, text); }

void draw_title_and_menu_bar() {
    // cleardevice fills with the background colour, so that is set first.
    setbkcolor(0);
    cleardevice();
    setcolor(14);
    setfillstyle(SOLID_FILL, 3);
    filled_box(layout::title_bar);
    setcolor(0);
    outline(layout::close_box);
    outline(layout::maximise_box);
    outline(layout::minimise_box);
    setcolor(4);
    setfillstyle(LINE_FILL, 4);
    pieslice(layout::emblem_centre.x, layout::emblem_centre.y, 0, 360, layout::emblem_radius);
    setcolor(3);
    text_at(layout::file_label, "File");
    text_at(layout::options_label, "Options");
    text_at(layout::help_label, "Help");
    setcolor(14);
    text_at(layout::title_text, "Orrinvale Pictarn v.2.02");
    // The X of the close box, one pixel inside it.
    const layout::Rect& close = layout::close_box;
    line(close.right - 1, close.top + 1, close.left + 1, close.bottom - 1);
    line(close.left + 1, close.top + 1, close.right - 1, close.bottom - 1);
    // The bars of the other two boxes, two pixels from their sides.
    line(layout::maximise_box.left + 2, layout::maximise_bar_y, layout::maximise_box.right - 2, layout::maximise_bar_y);
    line(layout::minimise_box.left + 2, layout::minimise_bar_y, layout::minimise_box.right - 2, layout::minimise_bar_y);
    // The access letters, yellow over the cyan labels.
    text_at(layout::file_label, "F");
    // Drawn at the label's own place, the letter covers the label's first one exactly.
    text_at(layout::options_label, "O");
    text_at(layout::help_label, "H");
    outline(layout::menu_bar);
    outline(layout::workspace_frame);
}

void draw_preview_frame() {
    setcolor(14);
    setfillstyle(SOLID_FILL, 3);
    filled_box(layout::preview_caption);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    outline(layout::preview_frame);
    text_at(layout::preview_caption_text, "Preview");
    // Back to the default font, which text drawn later counts on.
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}

void show_status(const char* message, int color) {
    fillsettingstype found;
    getfillsettings(&found);
    // Colour 0 for the edge as well as the fill, so the old message and frame both go.
    setcolor(0);
    setfillstyle(SOLID_FILL, 0);
    filled_box(layout::status_strip);
    setcolor(14);
    outline(layout::status_frame);
    setcolor(color);
    text_at(layout::status_text, message);
    setfillstyle(found.pattern, found.color);
}
