#include "dialogs/open_dialog.h"

#include <cstring>

#include "dialogs/text_entry.h"
#include "mouse/mouse.h"
#include "platform/binfile.h"
#include "platform/graphics.h"
#include "platform/services.h"
#include "records/icon_record.h"
#include "screen/message_box.h"
#include "state/shared_state.h"

namespace {

// Kept for the whole run: the names listed, the name last clicked, the name last
// written on the title bar.
char dir[25][NAMESIZE];
char file[NAMESIZE];
char filelast[NAMESIZE];

// Read one record from name into target, with the tones for a file that cannot be opened
// (400 Hz) and for a short record (900 Hz).
void read_file(const char* name, icon_record& target) {
    binfile::File* fptr = binfile::open_read(name);
    if (!fptr) {
        sound(400);
        return;
    }
    if (read_icon_record(fptr, target) == 0) sound(900);
    binfile::close(fptr);
}

void write_names(int disp, int count) {
    for (int i = disp; i < count && i < disp + 7; ++i) {
        moveto(210, 205 + 10 * (i - disp));
        xputs(dir[i]);
    }
}

void highlight(int row) { rectangle(207, 203 + 10 * row, 316, 213 + 10 * row); }

}  // namespace

const char* browse() {
    short count = 0, disp = 0, alast = 0;
    // An empty picture until a file is previewed.
    icon_record pix = {};
    ffblk ffblk;
    int check = findfirst("*.icn", &ffblk, FA_RDONLY);
    while (check == 0 && count < 25) {
        std::strcpy(dir[count], ffblk.ff_name);
        ++count;
        check = findnext(&ffblk);
    }
    draw_dbox("Open!-", "", "", "");
    rectangle(320, 210, 330, 270);
    setcolor(11);
    line(325, 212, 322, 217);
    line(325, 212, 328, 217);
    line(322, 217, 328, 217);
    line(322, 263, 325, 268);
    line(328, 263, 325, 268);
    line(322, 263, 328, 263);
    setcolor(14);
    rectangle(322, 219, 328, 239);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    outtextxy(344, 202, "Preview");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    setcolor(15);
    outtextxy(350, 239, "[OK]");
    outtextxy(335, 259, "[CANCEL]");
    mouse_int(1);
    write_names(disp, count);
    for (;;) {
        if (x >= 336 && x <= 396 && y >= 258 && y <= 265 && buttons == 1) {
            mouse_int(2);
            clear_dbox();
            mouse_int(1);
            return "NO";
        }
        if (x >= 350 && x <= 380 && y >= 238 && y <= 245 && buttons == 1) {
            mouse_int(2);
            clear_dbox();
            mouse_int(1);
            return file;
        }
        if (x >= 320 && x <= 330 && y >= 210 && y <= 217 && buttons == 1) {
            setcolor(0);
            write_names(disp, count);
            rectangle(322, 239, 328, 260);
            highlight(alast);
            if (disp >= 7) disp = static_cast<short>(disp - 7);
            setcolor(15);
            write_names(disp, count);
            mouse_int(2);
            setcolor(14);
            rectangle(322, 219, 328, 239);
            setcolor(15);
            mouse_int(1);
        }
        if (x >= 320 && x <= 330 && y >= 263 && y <= 270 && buttons == 1) {
            setcolor(0);
            write_names(disp, count);
            rectangle(322, 219, 328, 239);
            highlight(alast);
            if (disp + 7 < count) disp = static_cast<short>(disp + 7);
            setcolor(15);
            write_names(disp, count);
            setcolor(14);
            rectangle(322, 239, 328, 260);
            setcolor(15);
        }
        if (x >= 208 && x <= 316 && y >= 204 && y <= 272 && buttons == 1) {
            const int row = (y - 204) / 10;
            // Rows past the last entry of the list, which only a last page can have, are
            // not there to be chosen.
            if (disp + row < 25) {
                std::strcpy(file, dir[disp + row]);
                mouse_int(2);
                setcolor(0);
                highlight(alast);
                setcolor(14);
                highlight(row);
                mouse_int(1);
                alast = static_cast<short>(row);
                setcolor(3);
                outtextxy(255, 189, filelast);
                setcolor(4);
                outtextxy(255, 189, file);
                std::strcpy(filelast, file);
                read_file(file, pix);
                for (int c = 0; c < 16; ++c)
                    for (int r = 0; r < 16; ++r) putpixel(357 + c, 215 + r, cell_color(pix[r][c]));
            }
        }
        poll_mouse();
    }
}

void open_file() {
    char fname[NAMESIZE];
    std::strcpy(fname, browse());
    if (std::strcmp(fname, "NO") == 0) return;
    open_named(fname);
}

void open_named(const char* name) {
    read_file(name, pixels);
    mouse_int(2);
    setcolor(pixelcolor);
    for (int a = 0; a < 16; ++a)
        for (int b = 0; b < 16; ++b) {
            setfillstyle(SOLID_FILL, cell_color(pixels[a][b]));
            floodfill(170 + 20 * b, 100 + 20 * a, 4);
        }
    mouse_int(1);
}
