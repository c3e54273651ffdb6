/*
 * Lists the icon files of the current directory in a box, previews the one clicked and loads the
 * accepted one into the drawing. The names are gathered once; after that a loop tests the mouse
 * against each control and polls it again at the end of the pass. A click reads the file into a
 * local record, so the drawing changes only after [OK], when open_file hands the name to
 * open_named. The list helpers draw in the current colour, so the same call erases in colour 0 and
 * draws in another.
 */
#include "dialogs/open_dialog.h"

#include <cstring>

#include "dialogs/text_entry.h"
#include "platform/binfile.h"
#include "platform/graphics.h"
#include "platform/services.h"
#include "records/icon_record.h"
#include "screen/grid.h"
#include "screen/message_box.h"
#include "screen/screen_frame.h"
#include "state/shared_state.h"

namespace {

// Kept for the whole run: the names listed, the name last clicked, the name last
// written on the title bar.
char listed[25][NAMESIZE];
char chosen[NAMESIZE];
char name_on_title[NAMESIZE];

// Read one record from name into target, with the tones for a file that cannot be opened
// (400 Hz) and for a short record (900 Hz).
void read_file(const char* name, icon_record& target) {
    binfile::File* fptr = binfile::open_read(name);
    if (!fptr) {
        // This returns before target is touched, so the caller goes on to show what target held
        // before.
        sound(400);
        return;
    }
    if (read_icon_record(fptr, target) == 0) sound(900);
    binfile::close(fptr);
}

// Writes one page of names. With seven rows, first_shown 7 and 10 names, entries 7 to 9 land in
// rows 0 to 2 and nothing is written in the other rows.
void write_names(int first_shown, int listed_count) {
    for (int i = first_shown; i < listed_count && i < first_shown + layout::open_list_rows; ++i) {
        const layout::Point at = layout::open_list_name(i - first_shown);
        moveto(at.x, at.y);
        write_in_cells(listed[i]);
    }
}

void highlight(int row) { outline(layout::open_list_highlight(row)); }

void arrow(const layout::Point& tip, const layout::Rect& base) {
    line(tip.x, tip.y, base.left, base.top);
    line(tip.x, tip.y, base.right, base.top);
    line(base.left, base.top, base.right, base.top);
}

}  // namespace

// The result points to a literal or to chosen, which a later click overwrites.
const char* browse() {
    short listed_count = 0, first_shown = 0, highlighted = 0;
    // An empty picture until a file is previewed.
    icon_record previewed = {};
    ffblk ffblk;
    int check = findfirst("*.icn", &ffblk, FA_RDONLY);
    while (check == 0 && listed_count < 25) {
        std::strcpy(listed[listed_count], ffblk.ff_name);
        ++listed_count;
        check = findnext(&ffblk);
    }
    open_message_box("Open!-", "", "", "");
    outline(layout::scroll_bar);
    setcolor(11);
    arrow(layout::scroll_up_tip, layout::scroll_up_base);
    arrow(layout::scroll_down_tip, layout::scroll_down_base);
    setcolor(14);
    outline(layout::thumb_first);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    text_at(layout::open_preview_caption, "Preview");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    setcolor(15);
    text_at(layout::open_ok_text, "[OK]");
    text_at(layout::open_cancel_text, "[CANCEL]");
    mouse_int(1);
    write_names(first_shown, listed_count);
    for (;;) {
        if (left_press_in(layout::open_cancel)) {
            mouse_int(2);
            close_message_box();
            mouse_int(1);
            return "NO";
        }
        if (left_press_in(layout::open_ok)) {
            mouse_int(2);
            close_message_box();
            mouse_int(1);
            return chosen;
        }
        if (left_press_in(layout::scroll_up)) {
            // The old page must be erased while first_shown still names it, because its letters
            // are wiped by writing them again in colour 0. The highlight goes too, since it marks
            // a row and not a name.
            setcolor(0);
            write_names(first_shown, listed_count);
            outline(layout::thumb_later);
            highlight(highlighted);
            if (first_shown >= layout::open_list_rows)
                first_shown = static_cast<short>(first_shown - layout::open_list_rows);
            setcolor(15);
            write_names(first_shown, listed_count);
            mouse_int(2);
            setcolor(14);
            outline(layout::thumb_first);
            setcolor(15);
            mouse_int(1);
        }
        if (left_press_in(layout::scroll_down)) {
            setcolor(0);
            write_names(first_shown, listed_count);
            outline(layout::thumb_first);
            highlight(highlighted);
            // With 10 names first_shown goes from 0 to 7 and stays there, because 7 + 7 is not
            // below 10; the same page is then written again.
            if (first_shown + layout::open_list_rows < listed_count)
                first_shown = static_cast<short>(first_shown + layout::open_list_rows);
            setcolor(15);
            write_names(first_shown, listed_count);
            setcolor(14);
            outline(layout::thumb_later);
            setcolor(15);
        }
        if (left_press_in(layout::open_list)) {
            const int row = (mouse.y - layout::open_list.top) / layout::open_list_row;
            // Rows past the last entry of the list, which only a last page can have, are
            // not there to be chosen.
            if (first_shown + row < 25) {
                std::strcpy(chosen, listed[first_shown + row]);
                mouse_int(2);
                setcolor(0);
                highlight(highlighted);
                setcolor(14);
                highlight(row);
                mouse_int(1);
                highlighted = static_cast<short>(row);
                // The old name is written over in colour 3 first, or its letters would show
                // through the new one. It comes from name_on_title because chosen already holds
                // the new name.
                setcolor(3);
                text_at(layout::open_title_name, name_on_title);
                setcolor(4);
                text_at(layout::open_title_name, chosen);
                std::strcpy(name_on_title, chosen);
                read_file(chosen, previewed);
                for (int c = 0; c < 16; ++c)
                    for (int r = 0; r < 16; ++r)
                        putpixel(layout::open_preview_image.left + c, layout::open_preview_image.top + r,
                                 cell_color(previewed[r][c]));
            }
        }
        poll_mouse();
    }
}

void open_file() {
    char fname[NAMESIZE];
    std::strcpy(fname, browse());
    // A listed name matches *.icn, so it can never equal "NO".
    if (std::strcmp(fname, "NO") == 0) return;
    open_named(fname);
}

void open_named(const char* name) {
    read_file(name, picture);
    // Loading can change any cell, so the whole grid is repainted with the pointer hidden. This
    // also runs after a failed open, when picture is as before.
    mouse_int(2);
    setcolor(drawing_color);
    for (int row = 0; row < layout::grid_cells; ++row)
        for (int column = 0; column < layout::grid_cells; ++column) show_cell(row, column);
    mouse_int(1);
}
