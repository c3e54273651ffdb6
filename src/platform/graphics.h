// The graphics library of the editor: one 640 x 480 screen of 16 colours, drawn on with
// a shared drawing colour, fill style, text style and current position.
#pragma once

#include "host/host.h"

// Fill patterns.
constexpr int EMPTY_FILL = 0;  // background colour
constexpr int SOLID_FILL = 1;
constexpr int LINE_FILL = 2;   // horizontal lines: two rows of the fill colour, two of background

// Fonts and text direction.
constexpr int DEFAULT_FONT = 0;  // 8 x 8 bitmap font
constexpr int SMALL_FONT = 2;    // small stroked font, normal at size 4
constexpr int HORIZ_DIR = 0;

// putimage operations.
constexpr int COPY_PUT = 0;
constexpr int XOR_PUT = 1;
constexpr int OR_PUT = 2;
constexpr int AND_PUT = 3;
constexpr int NOT_PUT = 4;

struct fillsettingstype {
    int pattern;
    int color;
};

struct palettetype {
    unsigned char size;       // 16
    signed char colors[16];   // the colour register that shows each colour index
};

// Graphics drivers and modes: initgraph is asked to detect the adapter and reports the
// 16-colour 640 x 480 one it finds.
constexpr int DETECT = 0;
constexpr int VGA = 9;
constexpr int VGAHI = 2;

// Enter the 640 x 480 16-colour mode (again): screen cleared, default palette and
// registers, background 0, drawing colour 15, solid fill 15, font 0 size 1, position (0,0).
void initgraph(int* driver, int* mode, const char* path);

void cleardevice();
void setbkcolor(int color);
int getbkcolor();
void setcolor(int color);
int getcolor();
void setfillstyle(int pattern, int color);
void getfillsettings(fillsettingstype* settings);

void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
// numpoints x, y pairs; the outline is closed and drawn in the drawing colour, the inside
// filled with the fill style.
void fillpoly(int numpoints, const int* polypoints);
// The rectangle, corners inclusive, filled with the fill style; no outline.
void bar(int left, int top, int right, int bottom);
void pieslice(int x, int y, int stangle, int endangle, int radius);
void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y);
// Fill every pixel connected to (x, y) that is not of the border colour; a seed of the
// border colour fills nothing.
void floodfill(int x, int y, int border);

void settextstyle(int font, int direction, int charsize);
void outtextxy(int x, int y, const char* text);
void moveto(int x, int y);
int getx();
int gety();

// Saved rectangles: a 4-byte header (width, height) and one byte a pixel.
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);

void getpalette(palettetype* palette);
// Set the red, green and blue levels (0..63) of one colour register (0..63).
void setrgbpalette(int colornum, int red, int green, int blue);

// What a user sees; the mouse driver keeps the pointer part of it up to date.
host::Display& screen_display();
