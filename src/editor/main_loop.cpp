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
const int colbox[10] = {550, 229, 587, 229, 587, 260, 550, 260, 550, 229};

void startup() {
    int d = driver, m = mode;
    initgraph(&d, &m, "\\tc\\bgi");
    menubar();
    preview();
    toolbox();
    setfillstyle(SOLID_FILL, pixelcolor);
    fillpoly(5, colbox);
    MouseRange(0, 0, 319, 479);
    setfillstyle(SOLID_FILL, pixelcolor);
    setcolor(4);
    for (int k = 0; k <= 16; ++k) line(160, 90 + 20 * k, 480, 90 + 20 * k);
    for (int k = 0; k <= 16; ++k) line(160 + 20 * k, 90, 160 + 20 * k, 410);
    mouse_int(1);
}

// The hit map: screen rectangles in the order they are tested on every pass. Every row is
// tested, so several can act in one pass; a row's tooltip is asked for whatever the
// buttons, its action runs only with its button alone (1 left, 2 right).
struct HitRow {
    int x1, x2, y1, y2;
    short button;
    const char* tooltip;
    void (*action)();
    bool modal;  // the action runs a loop of its own (see wait_for_release)
};

void close_bubble() {
    if (bflag == 1) clear_bubble();
}

const HitRow hit_map[] = {
    {6, 45, 24, 34, 1, nullptr, file_menu, true},
    {59, 117, 24, 34, 1, nullptr, options_menu, true},
    {128, 160, 26, 34, 1, nullptr, help_menu, true},
    {542, 563, 138, 160, 1, "Default", default_pointer_action, false},
    {563, 590, 140, 157, 1, "Apply", apply_action, true},
    {545, 561, 169, 187, 1, "Save", save_file, true},
    {572, 589, 171, 185, 1, "Open", open_file, true},
    {547, 560, 199, 215, 1, "New", new_drawing, true},
    {571, 590, 198, 215, 1, "Undo", undo, false},
    {550, 587, 229, 260, 1, "Color", change_color, true},
    {627, 635, 6, 14, 1, nullptr, exit_confirmation, true},
    {-32768, 32767, -32768, 32767, 2, nullptr, close_bubble, false},
};

[[noreturn]] void main_loop() {
    static short a, b;
    for (;;) {
        poll_mouse();
        if (buttons == 0) wait_for_release = false;
        // The window system's request to close asks as the close box does.
        if (quit_requested()) {
            exit_confirmation_on_request();
            wait_for_release = true;
        }
        a = static_cast<short>((y - 90) / 20);
        b = static_cast<short>((x - 160) / 20);
        if (x >= 161 && x <= 479 && y >= 91 && y <= 409) grid_branch(a, b, !wait_for_release);
        for (const HitRow& row : hit_map) {
            if (x < row.x1 || x > row.x2 || y < row.y1 || y > row.y2) continue;
            if (row.tooltip) bubble(x, y, row.tooltip);
            if (buttons == row.button) {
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
            dbox.reset();
            // New's [Y] and the key that ends the About screen may come with a button down.
            wait_for_release = true;
        }
    }
}
