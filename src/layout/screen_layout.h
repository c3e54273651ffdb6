// Every place of the editor's 640 x 480 screen that it draws or tests the pointer against,
// in absolute pixels, corners inclusive. Nothing else in the program writes these numbers:
// a place is changed here and only here.
#pragma once

namespace layout {

struct Point {
    int x, y;
};

// A rectangle with both corners inside it.
struct Rect {
    int left, top, right, bottom;
    constexpr bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    constexpr int width() const { return right - left + 1; }
    constexpr int height() const { return bottom - top + 1; }
    constexpr Rect inner() const { return {left + 1, top + 1, right - 1, bottom - 1}; }  // inside the edge
};

// --- The drawing grid -------------------------------------------------------------------
// 16 x 16 square cells bounded by red lines at x = 160 + 20k and y = 90 + 20k, k = 0..16.

constexpr Point grid_origin{160, 90};  // where the top and the left line meet
constexpr int grid_cell = 20;          // the pitch of the lines: a cell and one of its lines
constexpr int grid_cells = 16;         // cells a row and a column
constexpr Rect grid_lines{grid_origin.x, grid_origin.y, grid_origin.x + grid_cells * grid_cell,
                          grid_origin.y + grid_cells * grid_cell};  // the outer lines
constexpr Rect grid_inside = grid_lines.inner();  // where the pointer paints and clears

constexpr int grid_line_x(int k) { return grid_origin.x + grid_cell * k; }  // the k-th vertical line
constexpr int grid_line_y(int k) { return grid_origin.y + grid_cell * k; }  // the k-th horizontal line
// A point on a line belongs to the cell right of it and below it.
constexpr int cell_column(int x) { return (x - grid_origin.x) / grid_cell; }
constexpr int cell_row(int y) { return (y - grid_origin.y) / grid_cell; }
// The point lies on one of the lines.
constexpr bool on_grid_line(int x, int y) {
    return (x - grid_origin.x) % grid_cell == 0 || (y - grid_origin.y) % grid_cell == 0;
}
// A cell's square with the four lines around it.
constexpr Rect cell_lines(int row, int column) {
    return {grid_line_x(column), grid_line_y(row), grid_line_x(column + 1), grid_line_y(row + 1)};
}
// A cell's inside, 19 x 19 pixels between its lines.
constexpr Rect cell_inside(int row, int column) { return cell_lines(row, column).inner(); }
// The middle of a cell's inside.
constexpr Point cell_middle(int row, int column) {
    return {grid_line_x(column) + grid_cell / 2, grid_line_y(row) + grid_cell / 2};
}
// What New blackens before the restart draws the grid again: the grid and a margin.
constexpr Rect new_drawing_wipe{grid_lines.left - 2, grid_lines.top - 1, grid_lines.right + 1, grid_lines.bottom};

// --- Title bar, menu bar and frames -------------------------------------------------------

constexpr Rect title_bar{0, 0, 639, 20};          // cyan, across the top
constexpr Point title_text{25, 7};                // the program's name and version
constexpr Point emblem_centre{10, 10};            // the red striped disc at the left
constexpr int emblem_radius = 7;                  // its radius
constexpr Rect close_box{625, 5, 635, 15};        // the box with the X
constexpr Rect close_box_press{627, 6, 635, 14};  // where a left press asks to exit
constexpr Rect maximise_box{612, 5, 622, 15};     // a box with a bar at its top
constexpr int maximise_bar_y = 8;                 // the row of that bar
constexpr Rect minimise_box{599, 5, 609, 15};     // a box with a bar at its bottom
constexpr int minimise_bar_y = 12;                // the row of that bar
constexpr Rect menu_bar{4, 20, 635, 38};          // the yellow frame around the menu labels
constexpr Rect workspace_frame{0, 20, 639, 479};  // the yellow outline of all below the title
constexpr Point file_label{12, 27};               // "File"
constexpr Point options_label{62, 27};            // "Options"
constexpr Point help_label{130, 27};              // "Help"
constexpr Rect file_label_press{6, 24, 45, 34};      // opens the File menu
constexpr Rect options_label_press{59, 24, 117, 34};  // opens the Options menu
constexpr Rect help_label_press{128, 26, 160, 34};    // opens the About screen

// A pull-down menu under the menu bar: four labels, each with the rectangle a left press
// on it starts the command in.
struct PullDown {
    Rect frame;       // yellow while open; erased one row lower, keeping the menu bar's edge
    Rect stays_open;  // a press outside it closes the menu
    Point labels[4];
    Rect items[4];
};
// File: New, Open, Save, Exit.
constexpr PullDown file_pull_down{{4, 38, 60, 105},
                                  {0, 0, 59, 104},
                                  {{12, 45}, {12, 60}, {12, 75}, {12, 90}},
                                  {{10, 44, 42, 53}, {9, 58, 44, 69}, {10, 72, 43, 83}, {4, 86, 60, 101}}};
// Options: Arrow (the default pointer), Apply, Undo, Color.
constexpr PullDown options_pull_down{{57, 38, 117, 104},
                                     {61, 0, 116, 104},
                                     {{62, 45}, {62, 60}, {62, 75}, {62, 90}},
                                     {{62, 44, 101, 53}, {62, 58, 101, 69}, {62, 72, 93, 83}, {62, 86, 103, 101}}};

// --- The tool panel -----------------------------------------------------------------------

constexpr Rect tools_caption{540, 120, 596, 135};  // the cyan bar with "Tools"
constexpr Point tools_caption_text{543, 122};      // "Tools"
constexpr Rect tools_frame{540, 120, 596, 268};    // around the tools and the swatch
constexpr int tools_divider_x = 568;               // between the two columns of tools
constexpr int tools_divider_bottom = 222;          // where that line ends, at the last row's line
constexpr int tools_row_lines[3] = {164, 193, 222};  // under each row of tools
// Where each icon of "cur.dat" stands, top-left, in the order of its records: Default,
// Apply, Save, Open, New, Undo.
constexpr Point tool_icons[6] = {{550, 143}, {575, 142}, {546, 172}, {575, 170}, {547, 200}, {575, 198}};
constexpr Rect default_tool{542, 138, 563, 160};  // the default pointer
constexpr Rect apply_tool{563, 140, 590, 157};    // the drawing as the pointer
constexpr Rect save_tool{545, 169, 561, 187};     // the Save dialog
constexpr Rect open_tool{572, 171, 589, 185};     // the Open dialog
constexpr Rect new_tool{547, 199, 560, 215};      // New, after a question
constexpr Rect undo_tool{571, 198, 590, 215};     // the one-step undo
constexpr Rect swatch{550, 229, 587, 260};  // the drawing colour, in a yellow outline; opens the colour picker

// --- The preview and the status line -------------------------------------------------------

constexpr Rect preview_caption{540, 355, 596, 370};  // the cyan bar with "Preview"
constexpr Point preview_caption_text{543, 357};      // "Preview"
constexpr Rect preview_frame{540, 370, 596, 406};    // yellow, around the image
constexpr Rect preview_image{560, 380, 575, 395};  // the picture at actual size

constexpr Rect status_strip{4, 460, 635, 475};  // blanked before each message
constexpr Rect status_frame{3, 459, 636, 476};  // yellow, around the strip
constexpr Point status_text{5, 464};            // where a message starts

// --- The message box -----------------------------------------------------------------------

constexpr Rect box_saved{197, 182, 407, 279};       // the screen kept while it is open
constexpr Rect box_title_bar{200, 185, 400, 200};   // cyan, with the title
constexpr Rect box_body{200, 200, 400, 276};        // black, under the title bar
constexpr Rect box_inner_frame{200, 184, 400, 275};  // the two yellow frames
constexpr Rect box_outer_frame{199, 185, 401, 276};  // one pixel out and down from the inner one
constexpr Point box_title{205, 189};                 // the title's text
constexpr Point box_lines[2] = {{210, 210}, {210, 225}};  // the two message lines
constexpr Point box_choice{270, 260};                 // "[Y]  [N]"
constexpr Rect yes_button{272, 258, 291, 267};        // [Y]
constexpr Rect no_button{312, 259, 331, 266};         // [N], two rows shorter than [Y]

// --- The colour picker, in the message box ---------------------------------------------------

constexpr Rect color_cells{210, 210, 385, 260};  // two rows of seven, in white lines
constexpr int color_cell = 25;                   // the pitch of the lines
// A cell with the lines around it.
constexpr Rect color_cell_lines(int row, int column) {
    return {color_cells.left + color_cell * column, color_cells.top + color_cell * row,
            color_cells.left + color_cell * (column + 1), color_cells.top + color_cell * (row + 1)};
}
// Where a cell's fill starts: inside the cell, clear of its lines.
constexpr Point color_cell_seed(int row, int column) {
    return {color_cells.left + 5 + color_cell * column, row == 0 ? color_cells.top + 5 : color_cells.bottom - 5};
}

// --- The Save dialog, in the message box ----------------------------------------------------

constexpr Point save_name{251, 232};     // where the typed name starts
constexpr Point save_buttons{247, 260};  // "[OK]  [CANCEL]"
constexpr Rect save_ok{242, 258, 277, 268};      // [OK]: write the file
constexpr Rect save_cancel{295, 258, 357, 268};  // [CANCEL]

// --- The Open dialog, in the message box ----------------------------------------------------

constexpr Point open_title_name{255, 189};   // the name last clicked, on the title bar
constexpr int open_list_row = 10;            // the pitch of the rows
// Where a row's name starts.
constexpr Point open_list_name(int row) { return {210, 205 + open_list_row * row}; }
constexpr int open_list_rows = 7;            // rows a page
constexpr Rect open_list{208, 204, 316, 272};  // a press on a row chooses its name
// The outline around the chosen row.
constexpr Rect open_list_highlight(int row) {
    return {207, 203 + open_list_row * row, 316, 213 + open_list_row * row};
}
constexpr Rect scroll_bar{320, 210, 330, 270};   // beside the list, with its arrows and thumb
constexpr Point scroll_up_tip{325, 212};              // the up arrow's tip
constexpr Rect scroll_up_base{322, 217, 328, 217};    // the up arrow's base line
constexpr Point scroll_down_tip{325, 268};            // the down arrow's tip
constexpr Rect scroll_down_base{322, 263, 328, 263};  // the down arrow's base line
constexpr Rect scroll_up{320, 210, 330, 217};    // a press goes a page back
constexpr Rect scroll_down{320, 263, 330, 270};  // a press goes a page on
constexpr Rect thumb_first{322, 219, 328, 239};  // the thumb on the first page
constexpr Rect thumb_later{322, 239, 328, 260};  // the thumb on later pages
constexpr Point open_preview_caption{344, 202};  // "Preview"
constexpr Rect open_preview_image{357, 215, 372, 230};  // the clicked file at actual size
constexpr Point open_ok_text{350, 239};       // "[OK]"
constexpr Point open_cancel_text{335, 259};   // "[CANCEL]"
constexpr Rect open_ok{350, 238, 380, 245};      // [OK]: open the chosen file
constexpr Rect open_cancel{336, 258, 396, 265};  // [CANCEL]

// --- Text and tooltips --------------------------------------------------------------------------

constexpr int text_cell = 9;        // text entry, the file list and tooltips: one character a cell
constexpr int tooltip_height = 10;  // a tooltip's box below its top-left corner
constexpr Point tooltip_text{3, 2};  // its text from its corner
constexpr int credits_y = 200;       // the About screen's line

// --- The pointer ------------------------------------------------------------------------------

// The range the pointer is confined to, horizontally in half pixels: all of the screen.
constexpr Rect pointer_range{0, 0, 319, 479};

}  // namespace layout
