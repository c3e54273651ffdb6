// The module-wide variables that several pieces of the editor read or write. Each is
// defined in the file of the piece that owns it; every other piece only uses it. This
// header sits under the screen, the dialogs, the menus and the editor, so that none of
// them reaches up to another for the state they share.
#pragma once

#include <cstdint>

#include "layout/screen_layout.h"
#include "mouse/mouse.h"
#include "platform/blocks.h"
#include "records/icon_record.h"

// Owned by the drawing (editor/drawing.cpp).
extern icon_record picture;  // the drawing, [row][column], colour indices; 0 is transparent
extern short drawing_color;  // the colour the left button paints with, 15 at program start

// Owned by the pointer shapes (editor/cursors.cpp).
extern int16_t about_pointer_shape[32];  // the About screen's I-beam with the maker's name

// Owned by the tooltips (screen/tooltips.cpp).
extern bool tooltip_shown;

// Owned by the message box (screen/message_box.cpp).
extern Block saved_under_box;  // the screen under the open box; a restart releases it

// The colour a cell's value shows in: values outside 0..15, which only an opened file can
// bring, show by their low four bits.
inline int cell_color(int value) { return value & 15; }

// The last poll found the pointer in r with the left button alone down.
inline bool left_press_in(const layout::Rect& r) { return mouse.buttons == 1 && r.contains(mouse.x, mouse.y); }
