#include "editor/main_loop.h"

#include "editor/cursors.h"
#include "editor/drawing.h"
#include "editor/new_color.h"
#include "files/open_dialog.h"
#include "files/save_dialog.h"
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
};

void close_bubble() {
    if (bflag == 1) clear_bubble();
}

const HitRow hit_map[] = {
    {6, 45, 24, 34, 1, nullptr, file_menu},
    {59, 117, 24, 34, 1, nullptr, options_menu},
    {128, 160, 26, 34, 1, nullptr, help_menu},
    {542, 563, 138, 160, 1, "Default", default_pointer_action},
    {563, 590, 140, 157, 1, "Apply", apply_action},
    {545, 561, 169, 187, 1, "Save", save_file},
    {572, 589, 171, 185, 1, "Open", open_file},
    {547, 560, 199, 215, 1, "New", new_drawing},
    {571, 590, 198, 215, 1, "Undo", undo},
    {550, 587, 229, 260, 1, "Color", change_color},
    {627, 635, 6, 14, 1, nullptr, exit_confirmation},
    {-32768, 32767, -32768, 32767, 2, nullptr, close_bubble},
};

[[noreturn]] void main_loop() {
    static short a, b;
    for (;;) {
        poll_mouse();
        // The window system's close request asks as the close box does.
        if (quit_requested()) exit_confirmation();
        a = static_cast<short>((y - 90) / 20);
        b = static_cast<short>((x - 160) / 20);
        if (x >= 161 && x <= 479 && y >= 91 && y <= 409) grid_branch(a, b);
        for (const HitRow& row : hit_map) {
            if (x < row.x1 || x > row.x2 || y < row.y1 || y > row.y2) continue;
            if (row.tooltip) bubble(x, y, row.tooltip);
            if (buttons == row.button) row.action();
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
        }
    }
}
