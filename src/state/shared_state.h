// The module-wide variables that several pieces of the editor read or write. Each is
// defined in the file of the piece that owns it; every other piece only uses it. This
// header sits under the screen, the dialogs, the menus and the editor, so that none of
// them reaches up to another for the state they share.
#pragma once

#include <cstdint>

#include "platform/blocks.h"
#include "records/icon_record.h"

// Owned by the drawing (editor/drawing.cpp).
extern icon_record pixels;  // the picture, [row][column], colour indices; 0 is transparent
extern short pixelcolor;    // the drawing colour, 15 at program start

// Owned by the pointer shapes (editor/cursors.cpp).
extern int16_t mask3[32];  // the About screen's I-beam with the maker's name

// Owned by the tooltips (screen/tooltips.cpp).
extern int bflag;  // 1 while a tooltip is on the screen

// Owned by the message box (screen/message_box.cpp).
extern Block dbox;  // the screen saved under the open box; a restart releases it

// The colour a cell's value shows in: values outside 0..15, which only an opened file can
// bring, show by their low four bits.
inline int cell_color(int value) { return value & 15; }
