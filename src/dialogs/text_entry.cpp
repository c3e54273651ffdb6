/*
 * Draws text and a caret in fixed cells, taking place and colour from the graphics state.
 * read_typed_line takes a key with getch, then lets blink_caret wait for the next one, which stays
 * queued for that getch. The caret stands at the current position, so moveto must follow each
 * change of x.
 */
#include "dialogs/text_entry.h"

#include "layout/screen_layout.h"
#include "platform/graphics.h"
#include "platform/services.h"

void blink_caret() {
    const int x = getx(), y = gety();
    // Sampled to the right of the caret, where the ground must be blank, since this colour later
    // erases the caret.
    const int background = static_cast<int>(getpixel(x + 12, y + 2));
    const int caret_color = getcolor();
    while (!kbhit()) {
        setcolor(caret_color);
        line(x, y - 2, x, y + 8);
        delay(200);
        if (kbhit()) break;
        setcolor(background);
        line(x, y - 2, x, y + 8);
        delay(100);
    }
    setcolor(background);
    line(x, y - 2, x, y + 8);
    setcolor(caret_color);
}

void read_typed_line(char* text, int limit) {
    int count = 0;
    const int start_x = getx();
    int x = start_x;
    const int y = gety();
    const int background = static_cast<int>(getpixel(start_x + 13, y + 2));
    const int text_color = getcolor();
    char ch[2] = {0, 0};
    for (;;) {
        ch[0] = static_cast<char>(getch());
        if (ch[0] == 13) {
            // count never exceeds limit, so with a limit of 8 the 0 lands at text[8] at the
            // latest.
            text[count] = 0;
            return;
        }
        if (ch[0] == 8) {
            if (count == 0) {
                sound(100);
                delay(10);
                nosound();
                continue;
            }
            --count;
            x -= layout::text_cell;
            const int erased[8] = {x, y, x + 7, y, x + 7, y + 8, x, y + 8};
            // fillpoly outlines the shape in the current colour, so line and fill both need the
            // background colour or a frame would remain.
            setcolor(background);
            setfillstyle(SOLID_FILL, background);
            fillpoly(4, erased);
            setcolor(text_color);
            moveto(x, y);
            blink_caret();
            continue;
        }
        // At the limit the text is full: nothing more is stored or drawn, and the caret
        // blinks on at the next free cell.
        if (count >= limit) {
            blink_caret();
            continue;
        }
        text[count] = ch[0];
        outtextxy(x, y, ch);
        ++count;
        x += layout::text_cell;
        moveto(x, y);
        blink_caret();
    }
}

void write_in_cells(const char* text) {
    int x = getx();
    const int y = gety();
    char ch[2] = {0, 0};
    for (const char* t = text; *t; ++t) {
        ch[0] = *t;
        outtextxy(x, y, ch);
        x += layout::text_cell;
    }
}
