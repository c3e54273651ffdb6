/*
 * Plays the credits one line at a time in the same row until a key is waiting, then hands over to
 * restart(), which does not come back. fade_line makes each text glow and dim by redrawing it in
 * successive palette entries.
 */
#include "menus/about.h"

#include "editor/main_loop.h"
#include "platform/graphics.h"
#include "platform/services.h"
#include "state/shared_state.h"

namespace {

struct Credit {
    int x;  // where the line starts, so that it stands in the middle
    const char* text;
};

const Credit credits[11] = {
    {245, "Orrinvale Pictarn"},
    {270, "Version 2.02"},
    {310, "To"},
    {290, "everyone"},
    {280, "whose vision"},
    {180, "has been a great source of inspiration"},
    {300, "Made by:"},
    {260, "the Pictarn team"},
    {290, "and friends"},
    {215, "Date of completion: 29,JAN 2002"},
    {70, "Thanks to all who draw pointers, one pixel at a time."},
};

}  // namespace

// The colour index is the brightness step: with r = 3, index 5 has red 15 and index 15 has red 45.
// The call blocks until the whole fade is over.
void fade_line(int r, int g, int b, int x, int y, const char* string) {
    palettetype palnew;
    getpalette(&palnew);
    for (int i = 0; i < palnew.size; ++i) setrgbpalette(palnew.colors[i], r * i, g * i, b * i);
    for (int i = 0; i < palnew.size; ++i) {
        setcolor(i);
        outtextxy(x, y, string);
        delay(200);
    }
    for (int i = palnew.size - 1; i >= 1; --i) {
        setcolor(i);
        outtextxy(x, y, string);
        delay(300);
    }
}

void about_screen() {
    ChangeCursor(about_pointer_shape);
    mouse_int(2);
    cleardevice();
    mouse_int(1);
    while (!kbhit()) {
        bool key = false;
        for (const Credit& c : credits) {
            fade_line(3, 0, 0, c.x, layout::credits_y, c.text);
            // Tested between lines, so a key pressed during a fade takes effect when that fade is
            // done.
            if (kbhit()) {
                key = true;
                break;
            }
        }
        if (key) break;
    }
    restart();
}
