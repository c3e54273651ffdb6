// Pointer themes: the table of roles, and every file of a theme for X11 desktops and for
// Windows, built in memory.

#include <algorithm>

#include "pointers/theme.h"

namespace pictarn_icon {

// The table is built on the first call and lives as long as the program, so a pointer to one of
// its roles stays good and the role's address serves as its identity: drawing_of compares
// addresses, and a copy of a Role would match nothing. A name may stand in one role's list alone,
// since build_theme makes an entry per name and a shared one would give two entries the same path.
// The near roles must be spelled as role names; stand_in passes over one that find_role does not
// know.
const std::vector<Role>& pointer_roles() {
    // Each role: its CSS name (which also names its file), the registry's value for the
    // Windows scheme where Windows has the role, every name programs ask for it by (the
    // freedesktop names, the X core cursor font's, the hashes older toolkits ask for, the
    // drag-and-drop names and the other names themes ship), and the roles nearest in
    // meaning, nearest first, which stand in when the role is not drawn.
    static const std::vector<Role> roles = {
        {"default", "Arrow",
         {"default", "left_ptr", "arrow", "top_left_arrow", "left_arrow", "right_ptr", "draft_large",
          "draft_small", "wayland-cursor"},
         {}},
        {"context-menu", "", {"context-menu", "dnd-ask"}, {"default"}},
        {"help", "Help",
         {"help", "question_arrow", "whats_this", "left_ptr_help", "5c6cd98b3f3ebcb1f9c7f1c204630408",
          "d9ce0ab605698f320427677b458ad60b"},
         {"default"}},
        {"pointer", "Hand",
         {"pointer", "hand2", "hand", "pointing_hand", "9d800788f1b08800ae810202380a0822",
          "e29285e634086352946a0e7090d73106"},
         {}},
        {"progress", "AppStarting",
         {"progress", "left_ptr_watch", "half-busy", "00000000000000020006000e7e9ffc3f",
          "08e8e1c95fe2fc01f976f1e063a24ccd", "3ecb610c1bf2410f44200f48c40d3599"},
         {"wait"}},
        {"wait", "Wait", {"wait", "watch", "clock"}, {"progress"}},
        {"cell", "", {"cell", "plus"}, {"crosshair"}},
        {"crosshair", "Crosshair",
         {"crosshair", "cross", "tcross", "cross_reverse", "diamond_cross", "target", "dotbox",
          "dot_box_mask", "draped_box", "icon"},
         {"cell"}},
        {"text", "IBeam", {"text", "xterm", "ibeam"}, {"vertical-text"}},
        {"vertical-text", "", {"vertical-text"}, {"text"}},
        {"alias", "",
         {"alias", "link", "dnd-link", "3085a0e285430894940527032f8b26df",
          "640fb0e74195791501fd1ed57b41487f", "a2a266d0498c3104214a47bd64ab0fc8"},
         {"copy", "default"}},
        {"copy", "",
         {"copy", "dnd-copy", "1081e37283d90000800003c07f3ef6bf", "6407b0e94181790501fd1e167b474872",
          "b66166c04f8c3109214a4fbd64a50fc8"},
         {"alias", "default"}},
        {"move", "SizeAll",
         {"move", "dnd-move", "dnd-none", "pointer-move", "4498f0e0c1937ffe01fd06f973665830",
          "9081237383d90e509aa00f00170e968f", "fcf21c00b30f7e3f83fe0dfd12e71cff"},
         {"all-scroll", "grabbing"}},
        {"no-drop", "", {"no-drop", "dnd-no-drop"}, {"not-allowed"}},
        {"not-allowed", "No",
         {"not-allowed", "crossed_circle", "forbidden", "circle", "03b6e0fcb3499374a867c041f52298f0",
          "X_cursor", "x-cursor", "pirate"},
         {"no-drop"}},
        {"grab", "", {"grab", "openhand", "hand1"}, {"grabbing", "pointer"}},
        {"grabbing", "", {"grabbing", "closedhand"}, {"grab", "pointer"}},
        {"all-scroll", "", {"all-scroll", "fleur", "size_all"}, {"move"}},
        {"col-resize", "", {"col-resize", "split_h"}, {"ew-resize"}},
        {"row-resize", "", {"row-resize", "split_v"}, {"ns-resize"}},
        {"n-resize", "", {"n-resize", "top_side", "top_tee"}, {"ns-resize"}},
        {"e-resize", "", {"e-resize", "right_side", "right_tee", "sb_right_arrow", "right-arrow"},
         {"ew-resize"}},
        {"s-resize", "", {"s-resize", "bottom_side", "bottom_tee", "sb_down_arrow", "down-arrow"},
         {"ns-resize"}},
        {"w-resize", "", {"w-resize", "left_side", "left_tee", "sb_left_arrow", "left-arrow"},
         {"ew-resize"}},
        {"ne-resize", "", {"ne-resize", "top_right_corner", "ur_angle"}, {"nesw-resize"}},
        {"nw-resize", "", {"nw-resize", "top_left_corner", "ul_angle"}, {"nwse-resize"}},
        {"se-resize", "", {"se-resize", "bottom_right_corner", "lr_angle"}, {"nwse-resize"}},
        {"sw-resize", "", {"sw-resize", "bottom_left_corner", "ll_angle"}, {"nesw-resize"}},
        {"ew-resize", "SizeWE",
         {"ew-resize", "sb_h_double_arrow", "h_double_arrow", "size_hor", "size-hor",
          "028006030e0e7ebffc7f7070c0600140", "14fef782d02440884392942c11205230"},
         {"col-resize", "all-scroll"}},
        {"ns-resize", "SizeNS",
         {"ns-resize", "sb_v_double_arrow", "v_double_arrow", "double_arrow", "size_ver", "size-ver",
          "00008160000006810000408080010102", "2870a09082c103050810ffdffffe0204"},
         {"row-resize", "all-scroll"}},
        {"nesw-resize", "SizeNESW",
         {"nesw-resize", "fd_double_arrow", "size_bdiag", "size-bdiag", "fcf1c3c7cd4491d801f1e1c78f100000"},
         {"all-scroll"}},
        {"nwse-resize", "SizeNWSE",
         {"nwse-resize", "bd_double_arrow", "size_fdiag", "size-fdiag", "c7088f0f3e6c8088236ef8e1e3e70000"},
         {"all-scroll"}},
        {"zoom-in", "", {"zoom-in"}, {"zoom-out"}},
        {"zoom-out", "", {"zoom-out"}, {"zoom-in"}},
        {"pencil", "NWPen", {"pencil", "draft", "color-picker"}, {}},
        {"up-arrow", "UpArrow", {"up-arrow", "center_ptr", "up_arrow", "sb_up_arrow"}, {}},
    };
    return roles;
}

// Positions in this list carry meaning: windows_scheme_files, install_inf and build_theme pair
// their i-th file with the i-th role here. The pointers lead into pointer_roles()'s table, which
// outlives them.
const std::vector<const Role*>& windows_scheme() {
    static const std::vector<const Role*> scheme = [] {
        std::vector<const Role*> s;
        // The registry names drive the outer loop so that the result follows their order and not
        // the table's, where Hand comes before AppStarting. A name without a role would be left
        // out silently and move the later ones up a place, so the two tables must change together.
        for (const char* name : {"Arrow", "Help", "AppStarting", "Wait", "Crosshair", "IBeam", "NWPen",
                                 "No", "SizeNS", "SizeWE", "SizeNWSE", "SizeNESW", "SizeAll",
                                 "UpArrow", "Hand"})
            for (const Role& r : pointer_roles())
                if (r.windows == name) s.push_back(&r);
        return s;
    }();
    return scheme;
}

// Compares the role's own name exactly, upper and lower case apart. The X11 names are not
// searched: "left_ptr" gives nullptr although it belongs to "default".
const Role* find_role(const std::string& name) {
    for (const Role& r : pointer_roles())
        if (r.name == name) return &r;
    return nullptr;
}

namespace {

std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// Whether files[i] is not among the files before it.
bool first_time(const std::vector<std::string>& files, size_t i) {
    // The search ends just before i, so the first of several equal names answers true and the
    // later ones false.
    const auto end = files.begin() + static_cast<std::ptrdiff_t>(i);
    return std::find(files.begin(), end, files[i]) == end;
}

// The values are written as they are, one to a line, so none of them may hold a line break. An
// empty `inherits` leaves its line out altogether.
std::string index_theme(const ThemeRequest& request) {
    std::string text = "[Icon Theme]\nName=" + request.name + "\nComment=" + request.comment + "\n";
    if (!request.inherits.empty()) text += "Inherits=" + request.inherits + "\n";
    return text;
}

}  // namespace

// One pass fills two lists with different rules: `scheme` keeps a place for each pointer, empty or
// repeated, while `copied` names a file once. For {"wait.cur", "", "wait.cur"} the scheme is the
// path, two commas and the path again, and there is a single copy line. In the paths %10% is the
// Windows folder and %CursorDir% comes from the [Strings] section. The name goes between quotes
// unescaped, which relies on the characters ThemeRequest allows.
std::string install_inf(const std::string& name, const std::vector<std::string>& files) {
    std::string copied, scheme;
    for (size_t i = 0; i < files.size(); ++i) {
        // The comma comes before the test for an empty name, so a pointer without a file still
        // takes up its place; otherwise the files after it would go to the wrong pointers.
        if (i > 0) scheme += ',';
        if (files[i].empty()) continue;
        scheme += "%10%\\%CursorDir%\\" + files[i];
        if (first_time(files, i)) copied += files[i] + "\r\n";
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
           copied +
           "\r\n"
           "[Scheme.Registry]\r\n"
           "HKCU,\"Control Panel\\Cursors\\Schemes\",\"%SchemeName%\",,\"" + scheme + "\"\r\n"
           "\r\n"
           "[Strings]\r\n"
           "SchemeName=\"" + name + "\"\r\n"
           "CursorDir=\"Cursors\\" + name + "\"\r\n";
}

namespace {

// The first drawing given for the role wins; nullptr means the role has none of its own.
const DrawnRole* drawing_of(const ThemeRequest& request, const Role& role) {
    for (const DrawnRole& d : request.roles)
        if (d.role == &role) return &d;
    return nullptr;
}

// A result other than nullptr has a drawing, so callers dereference drawing_of on it without a
// test. The search goes one step deep: with "default" alone drawn, "alias" finds it as its second
// near role, but "n-resize" looks at "ns-resize" and gives up.
const Role* drawn_for(const ThemeRequest& request, const Role& role) {
    return stand_in(role, [&](const Role& r) { return drawing_of(request, r) != nullptr; });
}

}  // namespace

// Gives one name per scheme role, in the scheme's order. With a still "wait" alone drawn, the
// places of AppStarting and Wait both hold "wait.cur" and the others are empty.
std::vector<std::string> windows_scheme_files(const ThemeRequest& request) {
    std::vector<std::string> files;
    for (const Role* role : windows_scheme()) {
        const Role* drawn = drawn_for(request, *role);
        // The ending must follow the same test, more than one frame, by which build_theme picks
        // build_ani or build_cur; otherwise a file's name would belie its contents.
        files.push_back(!drawn ? ""
                        : drawn->name + (drawing_of(request, *drawn)->frames.size() > 1 ? ".ani" : ".cur"));
    }
    return files;
}

std::vector<TreeEntry> build_theme(const ThemeRequest& request) {
    const bool colour = !request.mono;
    const std::string x11 = request.name + "/";
    const std::string windows = request.name + "-windows/";

    std::vector<TreeEntry> entries;
    entries.push_back({x11 + "index.theme", bytes_of(index_theme(request)), ""});
    for (const Role& role : pointer_roles()) {
        const Role* drawn = drawn_for(request, role);
        if (!drawn) continue;
        const std::string& file = drawn->name;
        // The file is built when the loop reaches the drawn role itself, so a drawing that also
        // stands in for other roles is built once; those roles add links alone.
        if (drawn == &role) {
            const DrawnRole& d = *drawing_of(request, role);
            entries.push_back({x11 + "cursors/" + file,
                               build_xcursor_frames(d.frames, d.hot_x, d.hot_y, colour, request.sizes),
                               ""});
        }
        // The target is a bare file name because link and file share the cursors folder. Leaving
        // out `file` keeps the role's own name from becoming a link to itself. A link can come
        // before its file in the list: when "wait" stands in for "progress", the links of
        // "progress" are added first.
        for (const std::string& name : role.x11)
            if (name != file) entries.push_back({x11 + "cursors/" + name, {}, file});
    }
    const std::vector<std::string> files = windows_scheme_files(request);
    for (size_t i = 0; i < files.size(); ++i) {
        // Passing over empty names also makes the next line's dereferences good, since a name is
        // there just when drawn_for found a role. Passing over repeats keeps one entry per path.
        if (files[i].empty() || !first_time(files, i)) continue;
        const DrawnRole& d = *drawing_of(request, *drawn_for(request, *windows_scheme()[i]));
        // front() needs at least one frame in the drawing. A still pointer is built from its
        // picture alone, so its frame time goes unused.
        entries.push_back(
            {windows + files[i],
             d.frames.size() > 1 ? build_ani(d.frames, d.hot_x, d.hot_y, colour, request.windows_sizes)
                                 : build_cur(d.frames.front().picture, d.hot_x, d.hot_y, colour,
                                             request.windows_sizes),
             ""});
    }
    // Takes the full list, gaps and repeats included, because install_inf reads the places as
    // scheme positions.
    entries.push_back({windows + "install.inf", bytes_of(install_inf(request.name, files)), ""});
    return entries;
}

}  // namespace pictarn_icon
