#include "dialogs/save_dialog.h"

#include <cstdio>
#include <cstring>

#include "dialogs/open_dialog.h"
#include "dialogs/text_entry.h"
#include "mouse/mouse.h"
#include "platform/binfile.h"
#include "platform/graphics.h"
#include "platform/services.h"
#include "records/icon_record.h"
#include "screen/message_box.h"
#include "state/shared_state.h"

namespace {

// Write the drawing to fname so that an existing file is never lost: the file layer
// writes it beside the old one and puts it in its place only once it is whole.
bool write_drawing(const char* fname) {
    return binfile::write_whole(fname, [](binfile::File* f) { return write_icon_record(f, pixels); });
}

}  // namespace

void save_file() {
    char fname[NAMESIZE];
    mouse_int(2);
    draw_dbox("Save!", "Enter file name", "", "");
    setcolor(8);
    outtextxy(247, 260, "[OK]  [CANCEL]");
    moveto(251, 232);
    setcolor(15);
    showcursor();
    xgets(fname, 8);
    outtextxy(247, 260, "[OK]  [CANCEL]");
    std::strcat(fname, ".icn");
    mouse_int(1);
    for (;;) {
        if (x >= 295 && x <= 357 && y >= 258 && y <= 268 && buttons == 1) {
            mouse_int(2);
            clear_dbox();
            mouse_int(1);
            return;
        }
        if (x >= 242 && x <= 277 && y >= 258 && y <= 268 && buttons == 1) {
            if (!write_drawing(fname)) {
                std::perror(fname);
                getch();
            }
            mouse_int(2);
            clear_dbox();
            mouse_int(1);
            return;
        }
        poll_mouse();
    }
}
