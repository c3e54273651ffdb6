#include "menus/menus.h"

#include "dialogs/open_dialog.h"
#include "dialogs/save_dialog.h"
#include "editor/cursors.h"
#include "editor/drawing.h"
#include "editor/new_color.h"
#include "platform/graphics.h"
#include "screen/message_box.h"
#include "screen/screen_frame.h"
#include "state/shared_state.h"

namespace {

struct Label {
    const char* text;
    const char* letter;  // drawn over the label in yellow: the access letter
};

void draw_labels(const layout::PullDown& menu, const Label (&labels)[4], bool letters) {
    for (int k = 0; k < 4; ++k) text_at(menu.labels[k], letters ? labels[k].letter : labels[k].text);
}

void open_menu(const layout::PullDown& menu, const Label (&labels)[4]) {
    mouse_int(2);
    setcolor(3);
    draw_labels(menu, labels, false);
    setcolor(14);
    outline(menu.frame);
    draw_labels(menu, labels, true);
    mouse_int(1);
}

// Erase in black; the frame one row lower, so that the menu bar's bottom edge stays yellow.
void close_menu(const layout::PullDown& menu, const Label (&labels)[4]) {
    mouse_int(2);
    setcolor(0);
    draw_labels(menu, labels, false);
    outline({menu.frame.left, menu.frame.top + 1, menu.frame.right, menu.frame.bottom});
    mouse_int(1);
}

// A press of either button alone outside the menu.
bool press_outside(const layout::PullDown& menu) {
    return !menu.stays_open.contains(mouse.x, mouse.y) && (mouse.buttons == 1 || mouse.buttons == 2);
}

}  // namespace

void file_menu() {
    static const Label labels[4] = {{"New", "N"}, {"Open", "O"}, {"Save", "S"}, {"Exit", "E"}};
    const layout::PullDown& menu = layout::file_pull_down;
    open_menu(menu, labels);
    for (;;) {
        if (press_outside(menu)) {
            close_menu(menu, labels);
            return;
        }
        if (left_press_in(menu.items[0])) new_drawing();
        if (left_press_in(menu.items[1])) {
            open_file();
            // The Open dialog ended on a press outside the menu: test it at once.
            continue;
        }
        if (left_press_in(menu.items[2])) save_file();
        if (left_press_in(menu.items[3])) exit_confirmation();
        poll_mouse();
    }
}

void options_menu() {
    static const Label labels[4] = {{"Arrow", "A"}, {"Apply", " p"}, {"Undo", "U"}, {"Color", "C"}};
    const layout::PullDown& menu = layout::options_pull_down;
    open_menu(menu, labels);
    for (;;) {
        if (press_outside(menu)) {
            close_menu(menu, labels);
            return;
        }
        if (left_press_in(menu.items[0])) default_pointer_action();
        if (left_press_in(menu.items[1])) apply_action();
        if (left_press_in(menu.items[2])) undo();
        if (left_press_in(menu.items[3])) change_color();
        poll_mouse();
    }
}
