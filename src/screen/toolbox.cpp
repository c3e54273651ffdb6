#include "screen/toolbox.h"

#include "editor/cursors.h"
#include "platform/binfile.h"
#include "platform/graphics.h"
#include "platform/services.h"
#include "records/icon_record.h"

namespace {

// Where each record's icon stands, in the order of the records in "cur.dat".
constexpr int kOrigin[6][2] = {{550, 143}, {575, 142}, {546, 172}, {575, 170}, {547, 200}, {575, 198}};

void draw_icon(const icon_record& buffer, int x0, int y0) {
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r) putpixel(x0 + c, y0 + r, buffer[r][c] & 15);
}

}  // namespace

void toolbox() {
    static const int caption[10] = {540, 120, 596, 120, 596, 135, 540, 135, 540, 120};
    // When "cur.dat" is missing or short, what was not read shows as an empty picture.
    icon_record buffer = {};
    binfile::File* fptr = binfile::open_data("cur.dat");
    if (!fptr) {
        sound(500);
        build_default_mask(buffer);
    } else {
        for (int k = 0; k < 6; ++k) {
            if (read_icon_record(fptr, buffer) == 0) sound(900);
            draw_icon(buffer, kOrigin[k][0], kOrigin[k][1]);
            if (k == 0) build_default_mask(buffer);
        }
        binfile::close(fptr);
    }
    setcolor(14);
    setfillstyle(SOLID_FILL, 3);
    fillpoly(5, caption);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    rectangle(540, 120, 596, 268);
    outtextxy(543, 122, "Tools");
    line(568, 135, 568, 222);
    line(540, 164, 596, 164);
    line(540, 193, 596, 193);
    line(540, 222, 596, 222);
    rectangle(550, 229, 587, 260);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}
