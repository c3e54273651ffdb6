/*
 * Paints the fixed parts of the screen directly with graphics calls. menubar clears everything, so
 * it has to run before preview and statusbar. Each filled polygon repeats its first corner as the
 * fifth point to close the outline, which is drawn in the colour set beforehand.
 */
#include "screen/screen_frame.h"

#include "platform/graphics.h"

void menubar() {
    static const int title[10] = {0, 0, 639, 0, 639, 20, 0, 20, 0, 0};
    // cleardevice fills with the background colour, so that is set first.
    setbkcolor(0);
    cleardevice();
    setcolor(14);
    setfillstyle(SOLID_FILL, 3);
    fillpoly(5, title);
    setcolor(0);
    rectangle(625, 5, 635, 15);  // the close box
    rectangle(612, 5, 622, 15);
    rectangle(599, 5, 609, 15);
    setcolor(4);
    setfillstyle(LINE_FILL, 4);
    pieslice(10, 10, 0, 360, 7);  // the emblem
    setcolor(3);
    outtextxy(12, 27, "File");
    outtextxy(62, 27, "Options");
    outtextxy(130, 27, "Help");
    setcolor(14);
    outtextxy(25, 7, "Orrinvale Pictarn v.2.02");
    line(634, 6, 626, 14);  // the X of the close box
    line(626, 6, 634, 14);
    line(614, 8, 620, 8);
    line(601, 12, 607, 12);
    // The access letters, yellow over the cyan labels.
    outtextxy(12, 27, "F");
    outtextxy(62, 27, "O");
    outtextxy(130, 27, "H");
    rectangle(4, 20, 635, 38);  // the menu bar frame
    rectangle(0, 20, 639, 479);  // the outer frame of the workspace
}

void preview() {
    static const int caption[10] = {540, 355, 596, 355, 596, 370, 540, 370, 540, 355};
    setcolor(14);
    setfillstyle(SOLID_FILL, 3);
    fillpoly(5, caption);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    rectangle(540, 370, 596, 406);
    outtextxy(543, 357, "Preview");
    // The other labels here set no font of their own and rely on this reset.
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}

void statusbar(const char* mssg, int color) {
    static const int strip[10] = {4, 460, 635, 460, 635, 475, 4, 475, 4, 460};
    fillsettingstype found;
    getfillsettings(&found);
    setcolor(0);
    setfillstyle(SOLID_FILL, 0);
    fillpoly(5, strip);
    setcolor(14);
    rectangle(3, 459, 636, 476);
    setcolor(color);
    // In the 8-pixel font, 78 characters from x 5 end at 628; a 79th would run onto the frame at
    // 636.
    outtextxy(5, 464, mssg);
    setfillstyle(found.pattern, found.color);
}
