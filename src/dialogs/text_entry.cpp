#include "dialogs/text_entry.h"

#include "layout/screen_layout.h"
#include "platform/graphics.h"
#include "platform/services.h"

void showcursor() {
    const int x = getx(), y = gety();
    const int color = static_cast<int>(getpixel(x + 12, y + 2));
    const int showcolor = getcolor();
    while (!kbhit()) {
        setcolor(showcolor);
        line(x, y - 2, x, y + 8);
        delay(200);
        if (kbhit()) break;
        setcolor(color);
        line(x, y - 2, x, y + 8);
        delay(100);
    }
    setcolor(color);
    line(x, y - 2, x, y + 8);
    setcolor(showcolor);
}

void xgets(char* temp, int limit) {
    int count = 0;
    const int xinit = getx();
    int x = xinit;
    const int y = gety();
    const int color = static_cast<int>(getpixel(xinit + 13, y + 2));
    const int prevcolor = getcolor();
    char ch[2] = {0, 0};
    for (;;) {
        ch[0] = static_cast<char>(getch());
        if (ch[0] == 13) {
            temp[count] = 0;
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
            const int chblock[8] = {x, y, x + 7, y, x + 7, y + 8, x, y + 8};
            setcolor(color);
            setfillstyle(SOLID_FILL, color);
            fillpoly(4, chblock);
            setcolor(prevcolor);
            moveto(x, y);
            showcursor();
            continue;
        }
        // At the limit the text is full: nothing more is stored or drawn, and the caret
        // blinks on at the next free cell.
        if (count >= limit) {
            showcursor();
            continue;
        }
        temp[count] = ch[0];
        outtextxy(x, y, ch);
        ++count;
        x += layout::text_cell;
        moveto(x, y);
        showcursor();
    }
}

void xputs(const char* temp) {
    int x = getx();
    const int y = gety();
    char ch[2] = {0, 0};
    for (const char* t = temp; *t; ++t) {
        ch[0] = *t;
        outtextxy(x, y, ch);
        x += layout::text_cell;
    }
}
