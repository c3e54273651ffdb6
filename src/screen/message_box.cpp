#include "screen/message_box.h"

#include "platform/graphics.h"
#include "platform/services.h"
#include "screen/screen_frame.h"
#include "state/shared_state.h"

Block saved_under_box;

void open_message_box(const char* title, const char* line1, const char* line2, const char* choice) {
    const layout::Rect& saved = layout::box_saved;
    const unsigned size = imagesize(saved.left, saved.top, saved.right, saved.bottom);
    saved_under_box = take_block(size);
    // Without memory for the screen under it the box opens all the same; closing it then
    // repaints the grid it covered.
    if (saved_under_box) getimage(saved.left, saved.top, saved.right, saved.bottom, saved_under_box.get());
    setfillstyle(SOLID_FILL, 0);
    filled_box(layout::box_body);
    setcolor(14);
    outline(layout::box_inner_frame);
    outline(layout::box_outer_frame);
    setfillstyle(SOLID_FILL, 3);
    filled_box(layout::box_title_bar);
    text_at(layout::box_title, title);
    setcolor(3);
    text_at(layout::box_lines[0], line1);
    text_at(layout::box_lines[1], line2);
    setcolor(15);
    text_at(layout::box_choice, choice);
    setcolor(drawing_color);
    setfillstyle(SOLID_FILL, drawing_color);
}

void close_message_box() {
    const layout::Rect& saved = layout::box_saved;
    if (saved_under_box) {
        putimage(saved.left, saved.top, saved_under_box.get(), COPY_PUT);
        saved_under_box.reset();
        return;
    }
    // The box lies inside the drawing grid: its red lines and the squares in the colours
    // of the drawing.
    for (int py = saved.top; py <= saved.bottom; ++py)
        for (int px = saved.left; px <= saved.right; ++px) {
            const int color = layout::on_grid_line(px, py)
                                  ? 4
                                  : cell_color(picture[layout::cell_row(py)][layout::cell_column(px)]);
            putpixel(px, py, color);
        }
}

bool confirm(bool close_is_yes) {
    for (;;) {
        if (left_press_in(layout::yes_button)) return true;
        if (left_press_in(layout::no_button)) {
            mouse_int(2);
            close_message_box();
            mouse_int(1);
            return false;
        }
        poll_mouse();
        if (close_is_yes && quit_requested()) return true;
    }
}

namespace {

void ask_exit(bool asked_by_window) {
    // Requests to close that came before the box opened are the question it asks.
    while (quit_requested()) {
    }
    if (asked_by_window) mouse_int(2);
    open_message_box("Message!", "Are you sure you want", "to Exit?", "[Y]  [N]");
    if (asked_by_window) {
        mouse_int(1);
        // The window system asks with the pointer anywhere, perhaps with the button held
        // down on the grid just where [Y] now stands: only a press that begins after the
        // box has opened answers it.
        while (mouse.buttons != 0) {
            poll_mouse();
            if (quit_requested()) exit_program(0);
        }
    }
    // Asked to close again while the box is up, the program does not ask twice.
    if (confirm(true)) exit_program(0);
}

}  // namespace

void exit_confirmation() { ask_exit(false); }

void exit_confirmation_on_request() { ask_exit(true); }
