#include "editor/main_loop.h"

#include "editor/cursors.h"
#include "editor/drawing.h"
#include "editor/new_color.h"
#include "dialogs/open_dialog.h"
#include "dialogs/save_dialog.h"
#include "menus/about.h"
#include "menus/menus.h"
#include "mouse/mouse.h"
#include "platform/graphics.h"
#include "platform/services.h"
#include "screen/grid.h"
#include "screen/message_box.h"
#include "screen/screen_frame.h"
#include "screen/toolbox.h"
#include "screen/tooltips.h"

namespace {

// Thrown by restart and caught only in pictarn_main, so that the abandoned menus and
// dialogs unwind and a restart never nests.
struct Restart {};

short driver = DETECT, mode = 0;

// Whether the grid waits for the buttons to be let go before it paints or clears again.
//
// A menu, a dialog, a confirmation, the colour picker and Apply's key wait run loops of
// their own and end on a press (or a key), returning to the pass with the buttons as their
// last poll found them. A click lasts many passes, and the press that closed a box mostly
// stands over the grid where the box was: the next passes would paint the cell under it,
// a cell the user never drew. So once such a loop has returned to the main loop, and
// after a restart, the grid neither paints nor clears until a poll finds no button down.
// Nothing else waits: the status line and the preview follow the pointer, and the hit map
// takes the held press as ever, so a press can still close a menu and start the command
// under it, and a button held on a tool still repeats the tool.
bool wait_for_release = false;

void startup() {
    int d = driver, m = mode;
    initgraph(&d, &m, "\\tc\\bgi");
    draw_title_and_menu_bar();
    draw_preview_frame();
    draw_tool_panel();
    setfillstyle(SOLID_FILL, drawing_color);
    fill_swatch();
    MouseRange(layout::pointer_range.left, layout::pointer_range.top, layout::pointer_range.right,
               layout::pointer_range.bottom);
    setfillstyle(SOLID_FILL, drawing_color);
    draw_grid_lines();
    mouse_int(1);
}

// The hit map: screen rectangles in the order they are tested on every pass. Every row is
// tested, so several can act in one pass; a row's tooltip is asked for whatever the
// buttons, its action runs only with its button alone (1 left, 2 right).
struct HitRow {
    layout::Rect place;
    short button;
    const char* tooltip;
    void (*action)();
    bool modal;  // the action runs a loop of its own (see wait_for_release)
};

void remove_shown_tooltip() {
    if (tooltip_shown) remove_tooltip();
}

// Every point the pointer can be at, and beyond.
constexpr layout::Rect anywhere{-32768, -32768, 32767, 32767};

const HitRow hit_map[] = {
    {layout::file_label_press, 1, nullptr, file_menu, true},
    {layout::options_label_press, 1, nullptr, options_menu, true},
    {layout::help_label_press, 1, nullptr, about_screen, true},
    {layout::default_tool, 1, "Default", default_pointer_action, false},
    {layout::apply_tool, 1, "Apply", apply_action, true},
    {layout::save_tool, 1, "Save", save_file, true},
    {layout::open_tool, 1, "Open", open_file, true},
    {layout::new_tool, 1, "New", new_drawing, true},
    {layout::undo_tool, 1, "Undo", undo, false},
    {layout::swatch, 1, "Color", change_color, true},
    {layout::close_box_press, 1, nullptr, exit_confirmation, true},
    {anywhere, 2, nullptr, remove_shown_tooltip, false},
};

[[noreturn]] void main_loop() {
    for (;;) {
        poll_mouse();
        if (mouse.buttons == 0) wait_for_release = false;
        // The window system's request to close asks as the close box does.
        if (quit_requested()) {
            exit_confirmation_on_request();
            wait_for_release = true;
        }
        if (layout::grid_inside.contains(mouse.x, mouse.y))
            grid_pass(layout::cell_row(mouse.y), layout::cell_column(mouse.x), !wait_for_release);
        for (const HitRow& row : hit_map) {
            if (!row.place.contains(mouse.x, mouse.y)) continue;
            if (row.tooltip) show_tooltip(mouse.x, mouse.y, row.tooltip);
            if (mouse.buttons == row.button) {
                row.action();
                if (row.modal) wait_for_release = true;
            }
        }
    }
}

}  // namespace

void restart() { throw Restart{}; }

int pictarn_main() { return pictarn_main_opening(nullptr); }

int pictarn_main_opening(const char* name) {
    for (;;) {
        try {
            startup();
            // Once, after the first start-up: the picture that the program's entry names,
            // as Open would leave it.
            if (name) {
                open_named(name);
                name = nullptr;
            }
            main_loop();
        } catch (const Restart&) {
            // The New confirmation's box is abandoned without putting back what was under it.
            saved_under_box.reset();
            // New's [Y] and the key that ends the About screen may come with a button down.
            wait_for_release = true;
        }
    }
}
