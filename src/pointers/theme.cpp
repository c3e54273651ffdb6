// Pointer themes: the table of roles, and every file of a theme for X11 desktops and for
// Windows, built in memory.

#include <algorithm>

#include "pointers/pointer_files.h"

namespace pictarn_icon {

const std::vector<Role>& pointer_roles() {
    // X11 names: the name the freedesktop cursor names give the role first, then the names of the X
    // core cursor font and the names (hashes among them) that toolkits ask for.
    static const std::vector<Role> roles = {
        {"default", "Arrow", {"default", "left_ptr", "arrow", "top_left_arrow", "left_arrow"}},
        {"help",
         "Help",
         {"help", "question_arrow", "whats_this", "left_ptr_help",
          "5c6cd98b3f3ebcb1f9c7f1c204630408", "d9ce0ab605698f320427677b458ad60b"}},
        {"progress",
         "AppStarting",
         {"progress", "left_ptr_watch", "half-busy", "00000000000000020006000e7e9ffc3f",
          "08e8e1c95fe2fc01f976f1e063a24ccd", "3ecb610c1bf2410f44200f48c40d3599"}},
        {"wait", "Wait", {"wait", "watch", "clock"}},
        {"crosshair", "Crosshair", {"crosshair", "cross", "tcross", "cross_reverse", "diamond_cross"}},
        {"text", "IBeam", {"text", "xterm", "ibeam"}},
        {"pencil", "NWPen", {"pencil", "draft"}},
        {"not-allowed",
         "No",
         {"not-allowed", "crossed_circle", "forbidden", "circle", "no-drop", "dnd-no-drop",
          "03b6e0fcb3499374a867c041f52298f0"}},
        {"ns-resize",
         "SizeNS",
         {"ns-resize", "n-resize", "s-resize", "row-resize", "sb_v_double_arrow", "v_double_arrow",
          "double_arrow", "size_ver", "split_v", "top_side", "bottom_side",
          "00008160000006810000408080010102", "2870a09082c103050810ffdffffe0204"}},
        {"ew-resize",
         "SizeWE",
         {"ew-resize", "e-resize", "w-resize", "col-resize", "sb_h_double_arrow", "h_double_arrow",
          "size_hor", "split_h", "left_side", "right_side", "028006030e0e7ebffc7f7070c0600140",
          "14fef782d02440884392942c11205230"}},
        {"nwse-resize",
         "SizeNWSE",
         {"nwse-resize", "nw-resize", "se-resize", "size_fdiag", "top_left_corner",
          "bottom_right_corner", "c7088f0f3e6c8088236ef8e1e3e70000"}},
        {"nesw-resize",
         "SizeNESW",
         {"nesw-resize", "ne-resize", "sw-resize", "size_bdiag", "top_right_corner",
          "bottom_left_corner", "fcf1c3c7cd4491d801f1e1c78f100000"}},
        {"move",
         "SizeAll",
         {"move", "fleur", "all-scroll", "size_all", "4498f0e0c1937ffe01fd06f973665830",
          "9081237383d90e509aa00f00170e968f"}},
        {"up-arrow", "UpArrow", {"center_ptr", "up_arrow", "sb_up_arrow"}},
        {"pointer",
         "Hand",
         {"pointer", "hand2", "hand1", "hand", "pointing_hand", "9d800788f1b08800ae810202380a0822",
          "e29285e634086352946a0e7090d73106"}},
    };
    return roles;
}

const Role* find_role(const std::string& name) {
    for (const Role& r : pointer_roles())
        if (r.name == name) return &r;
    return nullptr;
}

namespace {

std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

std::string index_theme(const ThemeRequest& request) {
    return "[Icon Theme]\nName=" + request.name + "\nComment=Pointers drawn with Pictarn\nInherits=" +
           request.inherits + "\n";
}

}  // namespace

std::string install_inf(const std::string& name, const std::vector<const Role*>& drawn) {
    auto is_drawn = [&](const Role& r) {
        return std::find(drawn.begin(), drawn.end(), &r) != drawn.end();
    };
    std::string files, scheme;
    bool first = true;
    for (const Role& r : pointer_roles()) {
        if (!first) scheme += ',';
        first = false;
        if (!is_drawn(r)) continue;
        files += r.name + ".cur\r\n";
        scheme += "%10%\\%CursorDir%\\" + r.name + ".cur";
    }
    return "; The pointer scheme \"" + name + "\", drawn with Pictarn.\r\n"
           "; Right-click this file and choose Install: the pointers are copied into\r\n"
           "; %WINDIR%\\Cursors\\" + name + " and the scheme is offered in the mouse settings\r\n"
           "; (Mouse settings, Additional mouse settings, Pointers, Scheme).\r\n"
           "\r\n"
           "[Version]\r\n"
           "Signature=\"$CHICAGO$\"\r\n"
           "\r\n"
           "[DefaultInstall]\r\n"
           "CopyFiles=Scheme.Cursors\r\n"
           "AddReg=Scheme.Registry\r\n"
           "\r\n"
           "[DestinationDirs]\r\n"
           "Scheme.Cursors=10,\"%CursorDir%\"\r\n"
           "\r\n"
           "[Scheme.Cursors]\r\n" +
           files +
           "\r\n"
           "[Scheme.Registry]\r\n"
           "HKCU,\"Control Panel\\Cursors\\Schemes\",\"%SchemeName%\",,\"" + scheme + "\"\r\n"
           "\r\n"
           "[Strings]\r\n"
           "SchemeName=\"" + name + "\"\r\n"
           "CursorDir=\"Cursors\\" + name + "\"\r\n";
}

std::vector<TreeEntry> build_theme(const ThemeRequest& request) {
    const bool colour = !request.mono;
    std::vector<TreeEntry> entries;
    const std::string x11 = request.name + "/";
    const std::string windows = request.name + "-windows/";
    entries.push_back({x11 + "index.theme", bytes_of(index_theme(request)), ""});
    std::vector<const Role*> drawn;
    for (const Role& role : pointer_roles())
        for (const DrawnRole& d : request.roles) {
            if (d.role != &role) continue;
            drawn.push_back(&role);
            const std::string& file = role.x11.front();
            entries.push_back({x11 + "cursors/" + file,
                               build_xcursor(d.picture, d.hot_x, d.hot_y, colour, kXcursorSizes), ""});
            for (size_t k = 1; k < role.x11.size(); ++k)
                entries.push_back({x11 + "cursors/" + role.x11[k], {}, file});
            entries.push_back({windows + role.name + ".cur",
                               build_cur(d.picture, d.hot_x, d.hot_y, colour, kCurSizes), ""});
        }
    entries.push_back({windows + "install.inf", bytes_of(install_inf(request.name, drawn)), ""});
    return entries;
}

}  // namespace pictarn_icon
