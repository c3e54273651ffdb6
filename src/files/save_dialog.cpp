#include "save_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "binfile.h"
#include "drawing.h"
#include "graphics.h"
#include "icon_record.h"
#include "message_box.h"
#include "mouse.h"
#include "services.h"
#include "text_entry.h"

namespace {

// Write the drawing to fname so that an existing file is never lost: the record goes into
// a new file beside it, which replaces the old one only once it is whole and closed.
bool write_drawing(const char* fname) {
    std::string made;
    binfile::File* fptr = binfile::create_beside(fname, made);
    if (!fptr) return false;
    bool ok = write_icon_record(fptr, pixels);
    ok = ok && binfile::sync(fptr);
    ok = binfile::close(fptr) && ok;
    ok = ok && binfile::replace(made.c_str(), fname);
    if (!ok) binfile::remove(made.c_str());
    return ok;
}

}  // namespace

void save_file() {
    char fname[13];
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
