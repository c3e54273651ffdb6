/*
 * Draws the tool panel from the icons in the data file, and on the way hands the first icon to the
 * pointer shapes. Without the file a tone sounds and the frame, caption and swatch are still
 * drawn.
 */
#include "screen/toolbox.h"

#include "editor/cursors.h"
#include "platform/binfile.h"
#include "platform/graphics.h"
#include "platform/services.h"
#include "records/icon_record.h"
#include "screen/screen_frame.h"
#include "state/shared_state.h"

namespace {

void draw_icon(const icon_record& buffer, layout::Point at) {
    // The record is indexed row first, so r is the vertical offset; a value of 17 shows as colour
    // 1.
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r) putpixel(at.x + c, at.y + r, buffer[r][c] & 15);
}

}  // namespace

void draw_tool_panel() {
    // When "cur.dat" is missing or short, what was not read shows as an empty picture.
    icon_record buffer = {};
    binfile::File* fptr = binfile::open_data("cur.dat");
    if (!fptr) {
        sound(500);
        // The buffer is still all zero here, so the default pointer gets built even without a
        // file.
        build_default_pointer(buffer);
    } else {
        for (int k = 0; k < 6; ++k) {
            if (read_icon_record(fptr, buffer) == 0) sound(900);
            draw_icon(buffer, layout::tool_icons[k]);
            // Done before the next read overwrites the one buffer.
            if (k == 0) build_default_pointer(buffer);
        }
        binfile::close(fptr);
    }
    const layout::Rect& frame = layout::tools_frame;
    setcolor(14);
    setfillstyle(SOLID_FILL, 3);
    filled_box(layout::tools_caption);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    outline(frame);
    outtextxy(layout::tools_caption_text.x, layout::tools_caption_text.y, "Tools");
    line(layout::tools_divider_x, layout::tools_caption.bottom, layout::tools_divider_x, layout::tools_divider_bottom);
    for (int y : layout::tools_row_lines) line(frame.left, y, frame.right, y);
    outline(layout::swatch);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}

void fill_swatch() { filled_box(layout::swatch); }
