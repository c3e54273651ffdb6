#include "menus/menus.h"

#include "editor/cursors.h"
#include "editor/drawing.h"
#include "editor/new_color.h"
#include "dialogs/open_dialog.h"
#include "dialogs/save_dialog.h"
#include "mouse/mouse.h"
#include "platform/graphics.h"
#include "screen/message_box.h"

namespace {

struct Label {
    const char* text;
    const char* letter;  // drawn over the label in yellow: the access letter
    int x, y;
};

void draw_labels(const Label (&labels)[4], bool letters) {
    for (const Label& l : labels) outtextxy(l.x, l.y, letters ? l.letter : l.text);
}

void open_menu(const Label (&labels)[4], int left, int top, int right, int bottom) {
    mouse_int(2);
    setcolor(3);
    draw_labels(labels, false);
    setcolor(14);
    rectangle(left, top, right, bottom);
    draw_labels(labels, true);
    mouse_int(1);
}

// Erase in black; the frame one row lower, so that the menu bar's bottom edge at y = 38
// stays yellow.
void close_menu(const Label (&labels)[4], int left, int right, int bottom) {
    mouse_int(2);
    setcolor(0);
    draw_labels(labels, false);
    rectangle(left, 39, right, bottom);
    mouse_int(1);
}

bool left_in(int x1, int x2, int y1, int y2) { return x >= x1 && x <= x2 && y >= y1 && y <= y2 && buttons == 1; }

}  // namespace

void file_menu() {
    static const Label labels[4] = {{"New", "N", 12, 45}, {"Open", "O", 12, 60}, {"Save", "S", 12, 75}, {"Exit", "E", 12, 90}};
    open_menu(labels, 4, 38, 60, 105);
    for (;;) {
        if (!(x < 60 && y < 105) && (buttons == 1 || buttons == 2)) {
            close_menu(labels, 4, 60, 105);
            return;
        }
        if (left_in(10, 42, 44, 53)) new_drawing();
        if (left_in(9, 44, 58, 69)) {
            open_file();
            // The Open dialog ended on a press outside the menu: test it at once.
            continue;
        }
        if (left_in(10, 43, 72, 83)) save_file();
        if (left_in(4, 60, 86, 101)) exit_confirmation();
        poll_mouse();
    }
}

void options_menu() {
    static const Label labels[4] = {{"Arrow", "A", 62, 45}, {"Apply", " p", 62, 60}, {"Undo", "U", 62, 75}, {"Color", "C", 62, 90}};
    open_menu(labels, 57, 38, 117, 104);
    for (;;) {
        if (!(x > 60 && x < 117 && y < 105) && (buttons == 1 || buttons == 2)) {
            close_menu(labels, 57, 117, 104);
            return;
        }
        if (left_in(62, 101, 44, 53)) default_pointer_action();
        if (left_in(62, 101, 58, 69)) apply_action();
        if (left_in(62, 93, 72, 83)) undo();
        if (left_in(62, 103, 86, 101)) change_color();
        poll_mouse();
    }
}
