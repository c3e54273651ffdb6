// The theme file, NAME.theme: a plain text description of a pointer theme that the theme
// command builds from, and that it writes for a command line.
//
//     # comment lines start with '#'; blank lines are skipped
//     name = mypointers
//     comment = My own pointers
//     inherits = Pictarn
//     sizes = 24 32 48 64
//     windows-sizes = 32 48 64
//
//     [wait]
//     files = w1.icn w2.icn w3.icn w4.icn
//     hotspot = 7,7
//     ms = 120
//
// The top keys come before the first section; each section names a role and takes files
// (one or more drawings, relative to the theme file's folder, separated by spaces),
// hotspot (X,Y in cells) and ms (the time of each frame). Only `name` and each role's
// `files` are needed. A drawing's name with spaces in it is written in double quotes. Unknown keys and roles, a key or role given twice and values out of
// range are errors, each naming the file and the line.
#pragma once

#include <string>
#include <vector>

#include "pointers/animation.h"
#include "pointers/theme.h"

namespace pictarn_icon {

// The largest theme file read, and the most drawings a role takes.
constexpr size_t kMaxThemeFileBytes = 256 * 1024;
constexpr size_t kMaxRoleFrames = 64;

// A theme as its file or a command line gives it, before the drawings are read.
struct ThemeSource {
    struct RoleSource {
        const Role* role = nullptr;
        std::vector<std::string> files;  // relative to the theme file's folder
        int hot_x = kApplyHotX;
        int hot_y = kApplyHotY;
        int ms = kDefaultFrameMs;
        int line = 0;  // the line of its section; 0 when given on a command line
    };
    std::string name;
    std::string comment = "Pointers drawn with Pictarn";
    std::string inherits;  // empty: no Inherits line
    std::vector<int> sizes = kXcursorSizes;
    std::vector<int> windows_sizes = kCurSizes;  // a file with sizes and no windows-sizes:
                                                 // its sizes
    std::vector<RoleSource> roles;
};

// A whole number from lo to hi written in plain decimal digits (five at most), or -1.
int whole_number(const std::string& text, int lo, int hi);

// X,Y with both from 0 to 15 (cells) into x and y, blanks allowed around each; false if
// `text` is not that.
bool hot_spot_of(const std::string& text, int& x, int& y);

// The theme a user's theme inherits from unless told otherwise: Pictarn's own, and for
// Pictarn's own theme none.
std::string default_inherits(const std::string& name);

// A theme's name (letters, digits, '.', '_', '-', starting with neither '.' nor '-'), or
// with `list` the themes it inherits from (several with ',' between).
bool good_theme_name(const std::string& name, bool list);

// Reads the text of a theme file; `file` names it in errors ("FILE:LINE: what is wrong").
// False, with `error` set, at the first error.
bool parse_theme_file(const std::string& text, const std::string& file, ThemeSource& theme,
                      std::string& error);

// The text of a theme file for `theme` (every top key written, a section a role), which
// parse_theme_file reads back as the same theme.
std::string theme_file_text(const ThemeSource& theme);

}  // namespace pictarn_icon
