// Pointer themes: the roles a pointer plays and the names programs ask for them by, and
// every file of a theme for X11 desktops and for Windows, built in memory.
#pragma once

#include <string>
#include <vector>

#include "pointers/animation.h"
#include "pointers/pointer_files.h"

namespace pictarn_icon {

// A role a pointer plays: what it tells the user (an arrow, a busy pointer, a hand, ...).
struct Role {
    std::string name;               // its CSS pointer name, as given to the theme command
    std::string windows;            // its value's name under HKCU\Control Panel\Cursors, or
                                    // empty where Windows' scheme has no such pointer
    std::vector<std::string> x11;   // every name X11 programs ask for it by, `name` first: the
                                    // file's name, the others links to it
    std::vector<std::string> nearest;  // the roles nearest in meaning, nearest first: the first
                                    // of them drawn stands in for this one when it is not
};

// Every role: the drawable CSS pointer names, then pencil and up-arrow.
const std::vector<Role>& pointer_roles();

// The roles of Windows' pointer scheme in the registry's order: Arrow, Help, AppStarting,
// Wait, Crosshair, IBeam, NWPen, No, SizeNS, SizeWE, SizeNWSE, SizeNESW, SizeAll,
// UpArrow, Hand.
const std::vector<const Role*>& windows_scheme();

// The role called `name`, or nullptr.
const Role* find_role(const std::string& name);

// The role drawn for `role`: itself when `is_drawn` says so, else the first of its near
// roles that is; nullptr when none is (the inherited theme then answers).
template <typename IsDrawn>
const Role* stand_in(const Role& role, IsDrawn is_drawn) {
    if (is_drawn(role)) return &role;
    for (const std::string& n : role.nearest)
        if (const Role* r = find_role(n); r && is_drawn(*r)) return r;
    return nullptr;
}

// One drawing of a theme: the role it is drawn for, its pictures (several are shown in
// turn, each for its time) and its hot spot in cells.
struct DrawnRole {
    const Role* role = nullptr;
    std::vector<PointerFrame> frames;
    int hot_x = kApplyHotX;
    int hot_y = kApplyHotY;
};

struct ThemeRequest {
    std::string name;                 // letters, digits, '.', '_', '-'
    std::string comment = "Pointers drawn with Pictarn";
    std::string inherits = "Pictarn";
    std::vector<int> sizes = kXcursorSizes;      // the X11 files' sizes, ascending
    std::vector<int> windows_sizes = kCurSizes;  // the Windows files' pages, ascending
    bool mono = false;                // the look of the pointer Apply makes, else colours
    std::vector<DrawnRole> roles;
};

// Every entry of a theme's two folders: NAME/index.theme and NAME/cursors/ (one Xcursor
// file of `sizes` per role drawn, one image a frame a size, named by the role; its other
// names, and every name of a role it stands in for, as links to it), and NAME-windows/ (for each role of the
// Windows scheme that has a drawing or a stand-in, that drawing's ROLE.cur of
// `windows_sizes`, or ROLE.ani when it has several frames, and install.inf).
std::vector<TreeEntry> build_theme(const ThemeRequest& request);

// The file of NAME-windows/ that each pointer of windows_scheme() takes (ROLE.cur or
// ROLE.ani, of its own drawing or its stand-in's), empty where none is drawn.
std::vector<std::string> windows_scheme_files(const ThemeRequest& request);

// The text of NAME-windows/install.inf (CRLF line ends): copies `files` into the system's
// Cursors\NAME folder and registers the scheme NAME, files[i] being the file for
// windows_scheme()[i], empty where that pointer is left to Windows.
std::string install_inf(const std::string& name, const std::vector<std::string>& files);

}  // namespace pictarn_icon
