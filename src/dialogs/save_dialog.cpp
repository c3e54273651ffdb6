#include "dialogs/save_dialog.h"

#include <cstdio>
#include <cstring>

#include "dialogs/open_dialog.h"
#include "dialogs/text_entry.h"
#include "platform/binfile.h"
#include "platform/graphics.h"
#include "platform/services.h"
#include "records/icon_record.h"
#include "screen/message_box.h"
#include "screen/screen_frame.h"
#include "state/shared_state.h"

namespace {

// Write the drawing to fname so that an existing file is never lost: the file layer
// writes it beside the old one and puts it in its place only once it is whole.
bool write_drawing(const char* fname) {
    return binfile::write_whole(fname, [](binfile::File* f) { return write_icon_record(f, picture); });
}

}  // namespace

void save_file() {
    char fname[NAMESIZE];
    mouse_int(2);
    open_message_box("Save!", "Enter file name", "", "");
    setcolor(8);
    text_at(layout::save_buttons, "[OK]  [CANCEL]");
    moveto(layout::save_name.x, layout::save_name.y);
    setcolor(15);
    blink_caret();
    read_typed_line(fname, 8);
    text_at(layout::save_buttons, "[OK]  [CANCEL]");
    std::strcat(fname, ".icn");
    mouse_int(1);
    for (;;) {
        if (left_press_in(layout::save_cancel)) {
            mouse_int(2);
            close_message_box();
            mouse_int(1);
            return;
        }
        if (left_press_in(layout::save_ok)) {
            if (!write_drawing(fname)) {
                std::perror(fname);
                getch();
            }
            mouse_int(2);
            close_message_box();
            mouse_int(1);
            return;
        }
        poll_mouse();
    }
}
