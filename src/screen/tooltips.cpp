/*
 * Saves the pixels under a caption, draws it, and puts them back on removal. The flag, the saved
 * block and the corner belong together: they are set only when the block could be taken, and
 * removal relies on them. The pointer is hidden around the screen work so that its image is not
 * saved or overdrawn.
 */
#include "screen/tooltips.h"

#include <cstring>

#include "platform/graphics.h"
#include "screen/screen_frame.h"
#include "state/shared_state.h"

bool tooltip_shown = false;

namespace {

Block saved_under_tooltip;  // the screen under the shown tooltip
layout::Point tooltip_corner;  // its top-left corner

}  // namespace

void show_tooltip(int left, int top, const char* str) {
    if (!tooltip_shown) {
        const layout::Rect box{left, top, left + layout::text_cell * static_cast<int>(std::strlen(str)),
                               top + layout::tooltip_height};
        mouse_int(2);
        saved_under_tooltip = take_block(imagesize(box.left, box.top, box.right, box.bottom));
        // Without memory for what lies under it, no tooltip is drawn.
        if (saved_under_tooltip) {
            getimage(box.left, box.top, box.right, box.bottom, saved_under_tooltip.get());
            setfillstyle(SOLID_FILL, 14);
            setcolor(3);
            filled_box(box);
            setcolor(0);
            outtextxy(left + layout::tooltip_text.x, top + layout::tooltip_text.y, str);
        }
        mouse_int(1);
        if (saved_under_tooltip) {
            tooltip_corner = {left, top};
            tooltip_shown = true;
        }
    }
    // Runs even when a tooltip was already up, so the fill is in the drawing colour after every
    // call.
    setfillstyle(SOLID_FILL, drawing_color);
}

void remove_tooltip() {
    mouse_int(2);
    if (saved_under_tooltip) putimage(tooltip_corner.x, tooltip_corner.y, saved_under_tooltip.get(), COPY_PUT);
    mouse_int(1);
    saved_under_tooltip.reset();
    tooltip_shown = false;
}

void keep_under_tooltip(const layout::Rect& kept) {
    if (!tooltip_shown || !saved_under_tooltip) return;
    unsigned char* saved = saved_under_tooltip.get();
    // The block starts with width and height, low byte first: bytes 64 and 1 give 320.
    const int w = saved[0] | saved[1] << 8, h = saved[2] | saved[3] << 8;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const int sx = tooltip_corner.x + c, sy = tooltip_corner.y + r;
            // Pixels follow the 4 header bytes row by row: with w 40, row 2, column 3 is byte 87.
            if (kept.contains(sx, sy)) saved[4 + r * w + c] = static_cast<unsigned char>(getpixel(sx, sy));
        }
}
