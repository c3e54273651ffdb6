#include "save_dialog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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
// a new file beside it, which replaces the old one only once it is whole and closed. An
// existing file is treated as opening it for writing would treat it: one that may not be
// written is refused, one reached through a symbolic link is replaced where it lies, and
// the new file keeps the old one's permissions.
bool write_drawing(const char* fname) {
    std::string target = fname;
    struct stat old {};
    const bool exists = ::stat(fname, &old) == 0;
    if (exists) {
        if (::faccessat(AT_FDCWD, fname, W_OK, AT_EACCESS) != 0) return false;
        if (char* real = ::realpath(fname, nullptr)) {
            target = real;
            std::free(real);
        }
    }
    std::string made;
    binfile::File* fptr = binfile::create_beside(target.c_str(), made);
    if (!fptr) return false;
    bool ok = write_icon_record(fptr, pixels);
    ok = ok && binfile::sync(fptr);
    ok = binfile::close(fptr) && ok;
    if (ok && exists && S_ISREG(old.st_mode)) {
        const int saved = errno;
        ::chmod(made.c_str(), old.st_mode & 07777);
        errno = saved;
    }
    ok = ok && binfile::replace(made.c_str(), target.c_str());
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
