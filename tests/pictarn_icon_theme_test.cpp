// pictarn-icon theme: the X11 theme loaded by name through libXcursor's own theme lookup
// (with a small inherited theme made here), the X server's cursor read back through
// XFixes under Xvfb, the Windows folder's install.inf parsed as an INF, the zip unpacked
// by unzip and Python, and the folders written whole or not at all.

#include <signal.h>

#include "pictarn_icon_fixture.h"
#include "pointers/theme.h"

namespace {

using namespace icon_test;

// The roles of Windows' pointer scheme in the registry's order, with the names an X11
// theme must answer to at the least, and the role of the scheme that stands in when the
// role is not drawn.
struct KnownRole {
    const char* role;
    const char* windows;
    std::vector<std::string> x11;
    const char* stand_in = "";
};

const std::vector<KnownRole> kRoles = {
    {"default", "Arrow", {"default", "left_ptr", "arrow", "top_left_arrow"}},
    {"help", "Help", {"help", "question_arrow", "whats_this", "left_ptr_help"}, "default"},
    {"progress", "AppStarting", {"progress", "left_ptr_watch", "half-busy"}, "wait"},
    {"wait", "Wait", {"wait", "watch"}, "progress"},
    {"crosshair", "Crosshair", {"crosshair", "cross", "tcross"}},
    {"text", "IBeam", {"text", "xterm", "ibeam"}},
    {"pencil", "NWPen", {"pencil"}},
    {"not-allowed", "No", {"not-allowed", "crossed_circle", "forbidden"}},
    {"ns-resize", "SizeNS", {"ns-resize", "sb_v_double_arrow", "size_ver"}},
    {"ew-resize", "SizeWE", {"ew-resize", "sb_h_double_arrow", "size_hor"}},
    {"nwse-resize", "SizeNWSE", {"nwse-resize", "size_fdiag", "bd_double_arrow"}},
    {"nesw-resize", "SizeNESW", {"nesw-resize", "size_bdiag", "fd_double_arrow"}},
    {"move", "SizeAll", {"move", "dnd-move"}},
    {"up-arrow", "UpArrow", {"up-arrow", "center_ptr", "up_arrow"}},
    {"pointer", "Hand", {"pointer", "hand2", "pointing_hand"}},
};

// Every role a theme takes: the drawable CSS pointer names, then Pictarn's two more.
const std::vector<std::string> kAllRoles = {
    "default", "context-menu", "help", "pointer", "progress", "wait", "cell", "crosshair", "text",
    "vertical-text", "alias", "copy", "move", "no-drop", "not-allowed", "grab", "grabbing", "all-scroll",
    "col-resize", "row-resize", "n-resize", "e-resize", "s-resize", "w-resize", "ne-resize", "nw-resize",
    "se-resize", "sw-resize", "ew-resize", "ns-resize", "nesw-resize", "nwse-resize", "zoom-in", "zoom-out",
    "pencil", "up-arrow"};

// libXcursor returns the nearest size a file has, so asking for each of these and demanding
// exactly that size back shows that the file really holds it.
const std::vector<int> kXcursorSizes = {24, 28, 32, 40, 48, 56, 64, 72, 80, 88, 96};
// The order counts as well as the values: entry i is compared with page i of a .cur file and with
// ImageMagick's frame i.
const std::vector<int> kCurSizes = {32, 48, 64, 96, 128};

// A picture of its own for role k, in several colours, with holes.
Picture role_picture(int k) {
    // Cells are 0 for a hole or a colour from 1 to 15. For k = 0, cell (0,0) is a hole because 0 %
    // 5 is 0, while (1,0) is 1 + 3 % 15 = 4. Colours repeat only after 15 steps of k, so the
    // fifteen roles all get different pictures and a mix-up between two of them shows.
    Picture p{};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            p.cells[y][x] = static_cast<int16_t>((x + 2 * y + k) % 5 == 0 ? 0 : 1 + (x * 3 + y * 5 + k) % 15);
    return p;
}

// The inherited theme made for the tests: a few names, one picture.
constexpr const char* kBaseTheme = "pictarn-test-base";
const std::vector<std::string> kBaseNames = {"wait", "watch", "text", "xterm", "grabbing", "copy", "progress", "cell"};
// A diagonal cross in colour 12 on holes, unlike the striped role pictures, so that an image from
// the inherited theme cannot pass for one of the drawn roles.
Picture base_picture() { return make([](int x, int y) { return x == y || x == 15 - y ? 12 : 0; }); }

// One folder for every theme of this process, named in XCURSOR_PATH before libXcursor's
// first lookup (which reads it once), with the inherited theme in it.
const fs::path& themes_root() {
    // The constructor prepares the folder and the destructor takes it away when the process ends.
    // As a function-local static it is built on the first call, so a test must call themes_root()
    // before its first libXcursor lookup.
    struct Root {
        fs::path path;
        Root() {
            // The process id keeps test processes that run at the same time out of each other's
            // folders.
            path = fs::path(testing::TempDir()) / ("pictarn-icon-themes-" + std::to_string(::getpid()));
            // A run that was killed may have left a folder under the same process id.
            fs::remove_all(path);
            fs::create_directories(path / kBaseTheme / "cursors");
            // No Inherits key is written, so this theme names no further parent. The temporary
            // stream closes at the end of the statement, which puts the file on disk before any
            // lookup.
            std::ofstream(path / kBaseTheme / "index.theme") << "[Icon Theme]\nName=" << kBaseTheme << "\n";
            const Picture p = base_picture();
            // The hot spot 7,7 differs from the ones the drawn roles use, and 24 and 48 are the
            // two sizes the inheritance test asks for.
            const std::vector<uint8_t> bytes = pictarn_icon::build_xcursor(p.cells, 7, 7, true, {24, 48});
            for (const std::string& name : kBaseNames)
                std::ofstream(path / kBaseTheme / "cursors" / name, std::ios::binary)
                    .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            ::setenv("XCURSOR_PATH", path.c_str(), 1);
        }
        ~Root() {
            // The error_code form reports a failed removal without throwing, since an exception
            // leaving a destructor would end the process.
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static Root root;
    return root.path;
}

class Theme : public PictarnIcon {
protected:
    // Writes role k's picture as ROLE.icn and gives the theme command's ROLE=FILE[@X,Y].
    std::string role_arg(int k, const std::string& hot = "") {
        return named_role_arg(kRoles[static_cast<size_t>(k)].role, k, hot);
    }
    // The same for the role called `role`, drawn as role_picture(k).
    std::string named_role_arg(const std::string& role, int k, const std::string& hot = "") {
        const std::string icn = write_icn(role + ".icn", role_picture(k));
        return role + "=" + icn + (hot.empty() ? "" : "@" + hot);
    }
};

// The hot spot of role k in the themes below: every third role takes the default.
std::array<int, 2> hot_of(int k) {
    if (k % 3 == 0) return {5, 0};
    return {k % 16, 15 - k % 16};
}

// The command-line side of hot_of: both must leave out the same roles, or the tests would expect a
// default where a hot spot was given.
std::string hot_arg(int k) {
    if (k % 3 == 0) return "";
    const std::array<int, 2> h = hot_of(k);
    return std::to_string(h[0]) + "," + std::to_string(h[1]);
}

TEST_F(Theme, RoleTableNamesEveryRoleOnceAndTheWindowsSchemeInTheRegistrysOrder) {
    const std::vector<pictarn_icon::Role>& roles = pictarn_icon::pointer_roles();
    std::vector<std::string> role_names;
    std::set<std::string> names;
    for (const pictarn_icon::Role& role : roles) {
        SCOPED_TRACE(role.name);
        role_names.push_back(role.name);
        ASSERT_FALSE(role.x11.empty());
        EXPECT_EQ(role.x11.front(), role.name);  // the file's name
        for (const std::string& name : role.x11) {
            EXPECT_TRUE(names.insert(name).second) << name << " stands for two roles";
            EXPECT_EQ(name.find_first_of("/\\ "), std::string::npos) << name;
        }
        for (const std::string& near : role.nearest) {
            EXPECT_NE(pictarn_icon::find_role(near), nullptr) << near;
            EXPECT_NE(near, role.name);
        }
    }
    EXPECT_EQ(role_names, kAllRoles);

    const std::vector<const pictarn_icon::Role*>& scheme = pictarn_icon::windows_scheme();
    ASSERT_EQ(scheme.size(), kRoles.size());
    for (size_t k = 0; k < scheme.size(); ++k) {
        SCOPED_TRACE(kRoles[k].role);
        EXPECT_EQ(scheme[k]->name, kRoles[k].role);
        EXPECT_EQ(scheme[k]->windows, kRoles[k].windows);
        for (const std::string& name : kRoles[k].x11)
            EXPECT_NE(std::find(scheme[k]->x11.begin(), scheme[k]->x11.end(), name), scheme[k]->x11.end()) << name;
    }
}

// Which name means which role in the pointer themes desktops ship: a table of names that
// differ in meaning from what a glance suggests, or that older toolkits and drag and drop
// ask for.
TEST_F(Theme, NamesMeanTheirRoles) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"left_ptr", "default"},        {"dnd-ask", "context-menu"},    {"whats_this", "help"},
        {"hand2", "pointer"},           {"left_ptr_watch", "progress"}, {"watch", "wait"},
        {"plus", "cell"},               {"tcross", "crosshair"},        {"xterm", "text"},
        {"dnd-link", "alias"},          {"link", "alias"},              {"dnd-copy", "copy"},
        {"dnd-move", "move"},           {"dnd-none", "move"},           {"dnd-no-drop", "no-drop"},
        {"crossed_circle", "not-allowed"}, {"openhand", "grab"},        {"closedhand", "grabbing"},
        {"fleur", "all-scroll"},        {"split_h", "col-resize"},      {"split_v", "row-resize"},
        {"top_side", "n-resize"},       {"right_side", "e-resize"},     {"bottom_side", "s-resize"},
        {"left_side", "w-resize"},      {"top_right_corner", "ne-resize"}, {"top_left_corner", "nw-resize"},
        {"bottom_right_corner", "se-resize"}, {"bottom_left_corner", "sw-resize"},
        {"sb_h_double_arrow", "ew-resize"}, {"sb_v_double_arrow", "ns-resize"},
        {"fd_double_arrow", "nesw-resize"}, {"size_bdiag", "nesw-resize"},
        {"bd_double_arrow", "nwse-resize"}, {"size_fdiag", "nwse-resize"},
        {"draft", "pencil"},            {"center_ptr", "up-arrow"},     {"sb_up_arrow", "up-arrow"},
        {"zoom-in", "zoom-in"},         {"zoom-out", "zoom-out"},
        {"9d800788f1b08800ae810202380a0822", "pointer"}, {"1081e37283d90000800003c07f3ef6bf", "copy"},
        {"3085a0e285430894940527032f8b26df", "alias"},   {"c7088f0f3e6c8088236ef8e1e3e70000", "nwse-resize"},
        {"fcf1c3c7cd4491d801f1e1c78f100000", "nesw-resize"},
    };
    std::map<std::string, std::string> role_of;
    for (const pictarn_icon::Role& role : pictarn_icon::pointer_roles())
        for (const std::string& name : role.x11) role_of[name] = role.name;
    for (const auto& [name, role] : cases) EXPECT_EQ(role_of[name], role) << name;
}

// Every name the Debian pointer themes ship is one of a role's names.
TEST_F(Theme, EveryNameOfTheDebianThemesIsARolesName) {
    std::set<std::string> known;
    for (const pictarn_icon::Role& role : pictarn_icon::pointer_roles()) known.insert(role.x11.begin(), role.x11.end());
    int themes = 0;
    for (const char* theme : {"Adwaita", "DMZ-White", "breeze_cursors"}) {
        const fs::path cursors = fs::path("/usr/share/icons") / theme / "cursors";
        std::error_code ec;
        if (!fs::is_directory(cursors, ec)) continue;
        ++themes;
        for (const auto& e : fs::directory_iterator(cursors))
            EXPECT_TRUE(known.count(e.path().filename().string())) << theme << ": " << e.path().filename();
    }
    if (themes < 3)
        GTEST_SKIP() << "needs the three themes (Debian packages adwaita-icon-theme, dmz-cursor-theme, "
                        "breeze-cursor-theme)";
}

TEST_F(Theme, LibXcursorLoadsEveryRoleByEveryNameAtEverySize) {
    const fs::path root = themes_root();
    std::vector<std::string> args = {"theme", "every", root.string(), "--inherits", "Adwaita"};
    for (int k = 0; k < static_cast<int>(kAllRoles.size()); ++k)
        args.push_back(named_role_arg(kAllRoles[static_cast<size_t>(k)], k, hot_arg(k)));
    const Ran r = tool(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    std::ifstream index(root / "every" / "index.theme");
    std::map<std::string, std::string> keys;
    std::string line, section;
    while (std::getline(index, line)) {
        if (!line.empty() && line[0] == '[') section = line;
        else if (const size_t eq = line.find('='); eq != std::string::npos)
            keys[section + line.substr(0, eq)] = line.substr(eq + 1);
    }
    EXPECT_EQ(keys["[Icon Theme]Name"], "every");
    EXPECT_FALSE(keys["[Icon Theme]Comment"].empty());
    EXPECT_EQ(keys["[Icon Theme]Inherits"], "Adwaita");

    const fs::path cursors = root / "every" / "cursors";
    for (int k = 0; k < static_cast<int>(kAllRoles.size()); ++k) {
        const pictarn_icon::Role& role = *pictarn_icon::find_role(kAllRoles[static_cast<size_t>(k)]);
        const Picture p = role_picture(k);
        const std::array<int, 2> hot = hot_of(k);
        for (const std::string& name : role.x11) {
            SCOPED_TRACE(role.name + " as " + name);
            // One file a role, the other names relative links to it.
            if (name == role.x11.front()) {
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(cursors / name)));
            } else {
                ASSERT_TRUE(fs::is_symlink(cursors / name));
                EXPECT_EQ(fs::read_symlink(cursors / name), fs::path(role.x11.front()));
            }
            for (const int size : kXcursorSizes) {
                SCOPED_TRACE(size);
                XcursorImages* images = XcursorLibraryLoadImages(name.c_str(), "every", size);
                expect_xcursor_image(images, size, hot, p, false);
                if (images) XcursorImagesDestroy(images);
            }
        }
    }
}

// Draws only default and pointer and asks for two more names the theme lacks. An image for those
// can be found only by following the Inherits key to the base theme.
TEST_F(Theme, RolesNotDrawnComeFromTheInheritedTheme) {
    const fs::path root = themes_root();
    const Ran r = tool({"theme", "some", root.string(), role_arg(0), role_arg(14, "9,1"), "--mono",
                        "--inherits", kBaseTheme});
    ASSERT_EQ(r.status, 0) << r.err;
    struct Case {
        const char* name;
        const Picture picture;
        // --mono changes the two drawn roles alone. The inherited images come from their own
        // files, so they are expected in their colours.
        bool white;
        int hot_x, hot_y;
    };
    const std::vector<Case> cases = {
        {"left_ptr", role_picture(0), true, 5, 0},
        {"hand2", role_picture(14), true, 9, 1},
        {"watch", base_picture(), false, 7, 7},
        {"text", base_picture(), false, 7, 7},
    };
    for (const Case& c : cases)
        for (const int size : {24, 48}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size));
            XcursorImages* images = XcursorLibraryLoadImages(c.name, "some", size);
            // For watch and text, a null here means the inherited theme was not found.
            ASSERT_NE(images, nullptr);
            const XcursorImage* image = images->images[0];
            ASSERT_EQ(image->width, static_cast<XcursorDim>(size));
            // For hand2 with the hot spot 9,1 this gives 13,1 at size 24 and 27,3 at size 48; the
            // inherited 7,7 becomes 10,10 and 21,21.
            EXPECT_EQ(image->xhot, static_cast<XcursorDim>(c.hot_x * size / 16));
            EXPECT_EQ(image->yhot, static_cast<XcursorDim>(c.hot_y * size / 16));
            expect_image(rgba_of_argb(image->pixels, static_cast<size_t>(size) * size), c.picture, size, c.white);
            XcursorImagesDestroy(images);
        }
    // A name that neither theme has (nor any theme under XCURSOR_PATH).
    EXPECT_EQ(XcursorLibraryLoadImages("fleur", "some", 24), nullptr);
    // An undrawn role must leave neither a file nor a dangling link behind, which is why the entry
    // itself is examined and not what it points to.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "some" / "cursors" / "fleur")));
    // Only the drawn roles in the Windows folder.
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(root / "some-windows")) files.insert(e.path().filename());
    EXPECT_EQ(files, (std::set<std::string>{"default.cur", "pointer.cur", "install.inf"}));
}

// A theme of four roles: each name not drawn takes the drawing of the role nearest in
// meaning, through links in the theme, and only names with no drawn role near go to the
// inherited theme (which here has some of the names the four roles stand in for too).
TEST_F(Theme, NamesOfRolesNotDrawnFallToTheNearestDrawnRole) {
    const fs::path root = themes_root();
    const std::vector<std::string> drawn = {"default", "pointer", "text", "wait"};
    std::vector<std::string> args = {"theme", "four", root.string(), "--inherits", kBaseTheme};
    for (size_t k = 0; k < drawn.size(); ++k) args.push_back(named_role_arg(drawn[k], static_cast<int>(k), "3,4"));
    const Ran r = tool(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // Each name and the drawn role it shows; "base": the inherited theme's; "": none.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"default", "default"}, {"left_ptr", "default"}, {"context-menu", "default"}, {"dnd-ask", "default"},
        {"help", "default"}, {"question_arrow", "default"}, {"copy", "default"}, {"dnd-copy", "default"},
        {"alias", "default"}, {"dnd-link", "default"}, {"hand2", "pointer"}, {"grab", "pointer"},
        {"openhand", "pointer"}, {"grabbing", "pointer"}, {"closedhand", "pointer"}, {"xterm", "text"},
        {"vertical-text", "text"}, {"watch", "wait"}, {"progress", "wait"}, {"left_ptr_watch", "wait"},
        {"cell", "base"}, {"crosshair", ""}, {"move", ""}, {"dnd-move", ""}, {"no-drop", ""},
        {"not-allowed", ""}, {"ns-resize", ""}, {"n-resize", ""}, {"fleur", ""}, {"zoom-in", ""},
        {"pencil", ""}, {"up-arrow", ""},
    };
    for (const auto& [name, shows] : cases) {
        SCOPED_TRACE(name);
        const std::string role = shows;
        XcursorImages* images = XcursorLibraryLoadImages(name, "four", 48);
        if (role.empty()) {
            EXPECT_EQ(images, nullptr);
            if (images) XcursorImagesDestroy(images);
            continue;
        }
        ASSERT_NE(images, nullptr);
        const XcursorImage* image = images->images[0];
        ASSERT_EQ(image->width, 48u);
        if (role == "base") {
            expect_image(rgba_of_argb(image->pixels, 48 * 48), base_picture(), 48, false);
        } else {
            const int k = static_cast<int>(std::find(drawn.begin(), drawn.end(), role) - drawn.begin());
            expect_image(rgba_of_argb(image->pixels, 48 * 48), role_picture(k), 48, false);
            EXPECT_EQ(image->xhot, 9u);
            EXPECT_EQ(image->yhot, 12u);
            std::error_code not_link;
            EXPECT_EQ(fs::read_symlink(root / "four" / "cursors" / name, not_link),
                      name == role ? fs::path() : fs::path(role));
        }
        XcursorImagesDestroy(images);
    }
}

// ---- The X server's own pointer ----------------------------------------------------------

// Xvfb on a display of its own choosing, ended with the test.
class XServer {
public:
    // Starts Xvfb and blocks until it has written its display number to the pipe. On failure it
    // returns false with the reason in why; display() is set only when it returns true.
    bool start(std::string& why) {
        int fds[2];
        if (::pipe(fds) != 0) {
            why = "no pipe";
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child carries out these actions in the order they are added. If the read end
        // happened to be descriptor 3, closing it after the dup2 would close the very pipe Xvfb is
        // to write to.
        posix_spawn_file_actions_addclose(&actions, fds[0]);  // before fd 3 may become the pipe
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // The strings live in a named vector because the spawn call takes plain pointers into
        // them, which must stay valid until it returns. With -displayfd the server picks a free
        // display itself, so no number has to be guessed here.
        std::vector<std::string> argv = {"Xvfb", "-displayfd", "3", "-screen", "0", "320x240x24",
                                         "-nolisten", "tcp",
                                         // Kept as it is when the last client leaves: a
                                         // reset would take the root window's cursor away.
                                         "-noreset"};
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        // The argument array must end with a null pointer.
        args.push_back(nullptr);
        const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            // A failed spawn leaves the process id unspecified, so it is put back to the value the
            // destructor ignores.
            pid_ = -1;
            why = "cannot start Xvfb";
            return false;
        }
        // Read byte by byte up to the line feed. The parent has closed its own copy of the write
        // end, so if Xvfb dies early the read meets end of file instead of waiting for ever.
        std::string number;
        char ch;
        while (::read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
        ::close(fds[0]);
        // The process id is kept here, so the destructor still waits for the child even though no
        // display came up.
        if (number.empty()) {
            why = "Xvfb named no display";
            return false;
        }
        display_ = ":" + number;
        return true;
    }
    const std::string& display() const { return display_; }
    // The guard matters because kill with -1 would signal every process the user may signal.
    // Waiting after SIGTERM makes sure the server is gone, and not left as a zombie, when the test
    // ends.
    ~XServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Covers the whole path: xsetroot loads the cursor from the theme and sets it on the root window,
// then a separate connection reads back what the server shows.
TEST_F(Theme, TheXServerShowsTheThemesPointer) {
    if (!on_path("Xvfb") || !on_path("xsetroot"))
        GTEST_SKIP() << "needs Xvfb and xsetroot (Debian packages xvfb, x11-xserver-utils)";
    const fs::path root = themes_root();
    const Ran r = tool({"theme", "onscreen", root.string(), role_arg(0), role_arg(14, "9,1")});
    ASSERT_EQ(r.status, 0) << r.err;
    // One server serves all the cases, and each case replaces the root cursor set by the one
    // before.
    XServer server;
    std::string why;
    ASSERT_TRUE(server.start(why)) << why;
    struct Case {
        const char* name;
        int size;
        Picture picture;
        int hot_x, hot_y;
    };
    // Expected hot spots by the same rounding down: 5 gives 7, 15 and 30 at sizes 24, 48 and 96,
    // and 9,1 at size 40 gives 22,2.
    const std::vector<Case> cases = {
        {"left_ptr", 24, role_picture(0), 5, 0},
        {"left_ptr", 48, role_picture(0), 5, 0},
        {"left_ptr", 96, role_picture(0), 5, 0},
        {"hand2", 40, role_picture(14), 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.size));
        // The theme, size and search path go in through the environment of a new process for each
        // case, so nothing libXcursor has already read in this process can affect the result.
        const Ran set = run_program({"xsetroot", "-cursor_name", c.name},
                                    {{"DISPLAY", server.display()},
                                     {"XCURSOR_PATH", root.string()},
                                     {"XCURSOR_THEME", "onscreen"},
                                     {"XCURSOR_SIZE", std::to_string(c.size)}});
        ASSERT_EQ(set.status, 0) << set.err;
        Display* dpy = XOpenDisplay(server.display().c_str());
        ASSERT_NE(dpy, nullptr);
        int event_base = 0, error_base = 0;
        ASSERT_TRUE(XFixesQueryExtension(dpy, &event_base, &error_base));
        // No client has put a window on this screen, so the pointer is over the root window and
        // the image is the cursor xsetroot has just set.
        XFixesCursorImage* shown = XFixesGetCursorImage(dpy);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->width, c.size);
        EXPECT_EQ(shown->height, c.size);
        EXPECT_EQ(shown->xhot, c.hot_x * c.size / 16);
        EXPECT_EQ(shown->yhot, c.hot_y * c.size / 16);
        // The pixels are compared only when the size is right, as the comparison reads size times
        // size entries. XFixes holds each 32-bit ARGB pixel in an unsigned long, unlike
        // libXcursor's 32-bit pixels.
        if (shown->width == c.size && shown->height == c.size)
            expect_image(rgba_of_argb(shown->pixels, static_cast<size_t>(c.size) * c.size), c.picture, c.size,
                         false);
        XFree(shown);
        XCloseDisplay(dpy);
    }
}

// ---- Installed for a user, and in use -------------------------------------------------------

// The theme installed by --use into an empty home, found through the default theme alone
// by GTK 3 (Gdk.Cursor.new_from_name) and shown by the X server once GTK set it on the
// root window (read back through XFixes): every CSS name at 24 and 48 pixels, with its
// role's picture and hot spot. Then a theme of four roles: the names fall back as the
// role table says, and only those with no drawn role near come from the inherited theme.
TEST_F(Theme, GtkAndTheXServerShowEveryNameOfTheThemeInUse) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "needs Xvfb (Debian package xvfb)";
    if (run_program({"/usr/bin/python3", "-c", "import gi; gi.require_version('Gdk', '3.0')"}).status != 0)
        GTEST_SKIP() << "needs GTK 3 for Python (Debian packages python3-gi, gir1.2-gtk-3.0)";
    const std::string home = at("home");
    fs::create_directory(home);
    std::vector<std::string> args = {"", "theme", "inuse", at("out"), "--use"};
    for (int k = 0; k < static_cast<int>(kAllRoles.size()); ++k)
        args.push_back(named_role_arg(kAllRoles[static_cast<size_t>(k)], k, hot_arg(k)));
    const Ran r = run_program(args, {{"HOME", home}, {"XDG_DATA_HOME", ""}, {"GSETTINGS_BACKEND", "memory"}});
    ASSERT_EQ(r.status, 0) << r.err;
    XServer server;
    std::string why;
    ASSERT_TRUE(server.start(why)) << why;
    // For each name: GTK's image of the cursor (size, hot spot, RGBA), then the X server's
    // (XFixes) once GTK made it the root window's.
    const char* script = R"(import ctypes, sys, gi
gi.require_version('Gdk', '3.0')
from gi.repository import Gdk
class Image(ctypes.Structure):
    _fields_ = [('x', ctypes.c_short), ('y', ctypes.c_short), ('width', ctypes.c_ushort),
                ('height', ctypes.c_ushort), ('xhot', ctypes.c_ushort), ('yhot', ctypes.c_ushort),
                ('serial', ctypes.c_ulong), ('pixels', ctypes.POINTER(ctypes.c_ulong))]
x11 = ctypes.CDLL('libX11.so.6')
xfixes = ctypes.CDLL('libXfixes.so.3')
x11.XOpenDisplay.restype = ctypes.c_void_p
xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(Image)
xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
other = x11.XOpenDisplay(sys.argv[1].encode())
d = Gdk.Display.open(sys.argv[1])
root = d.get_default_screen().get_root_window()
for name in sys.argv[2:]:
    c = Gdk.Cursor.new_from_name(d, name)
    p = c.get_image() if c else None
    if p is None:
        print(name, 'none')
        continue
    root.set_cursor(c)
    d.sync()
    i = xfixes.XFixesGetCursorImage(other).contents
    shown = b''.join((i.pixels[k] & 0xffffffff).to_bytes(4, 'little') for k in range(i.width * i.height))
    print(name, p.get_width(), p.get_height(), p.get_option('x_hot'), p.get_option('y_hot'),
          p.get_rowstride(), p.get_pixels().hex(), i.width, i.height, i.xhot, i.yhot, shown.hex())
)";
    auto bytes_of_hex = [](const std::string& hex) {
        std::vector<uint8_t> b;
        for (size_t i = 0; i + 1 < hex.size(); i += 2) b.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        return b;
    };
    // Each name's line of the script at `size`; nothing but the home tells where the theme is.
    auto shown_by_gtk = [&](int size, const std::vector<std::string>& names) {
        std::vector<std::string> argv = {"/usr/bin/env", "-u", "XCURSOR_PATH", "-u", "XCURSOR_THEME", "-u",
                                         "XDG_DATA_DIRS", "HOME=" + home, "GDK_SCALE=1",
                                         "XCURSOR_SIZE=" + std::to_string(size), "/usr/bin/python3", "-c", script,
                                         server.display()};
        argv.insert(argv.end(), names.begin(), names.end());
        const Ran g = run_program(argv);
        EXPECT_EQ(g.status, 0) << g.err;
        std::map<std::string, std::string> lines;
        std::istringstream all(g.out);
        for (std::string line; std::getline(all, line);) lines[line.substr(0, line.find(' '))] = line;
        return lines;
    };
    for (const int size : {24, 48}) {
        SCOPED_TRACE(size);
        std::map<std::string, std::string> lines = shown_by_gtk(size, kAllRoles);
        for (int k = 0; k < static_cast<int>(kAllRoles.size()); ++k) {
            const std::string& name = kAllRoles[static_cast<size_t>(k)];
            SCOPED_TRACE(name);
            const std::array<int, 2> hot = hot_of(k);
            std::istringstream line(lines[name]);
            std::string word, gtk_hex, x_hex;
            int w = 0, h = 0, hx = -1, hy = -1, stride = 0, xw = 0, xh = 0, xhx = -1, xhy = -1;
            line >> word >> w >> h >> hx >> hy >> stride >> gtk_hex >> xw >> xh >> xhx >> xhy >> x_hex;
            ASSERT_EQ(word, name) << lines[name];
            for (const auto& [got_w, got_h, got_hx, got_hy] :
                 {std::array<int, 4>{w, h, hx, hy}, std::array<int, 4>{xw, xh, xhx, xhy}}) {
                EXPECT_EQ(got_w, size);
                EXPECT_EQ(got_h, size);
                EXPECT_EQ(got_hx, hot[0] * size / 16);
                EXPECT_EQ(got_hy, hot[1] * size / 16);
            }
            if (w == size && stride == size * 4) expect_image(bytes_of_hex(gtk_hex), role_picture(k), size, false);
            if (xw == size && xh == size) {
                const std::vector<uint8_t> argb = bytes_of_hex(x_hex);
                std::vector<uint32_t> pixels(argb.size() / 4);
                for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = le32(argb, i * 4);
                expect_image(rgba_of_argb(pixels.data(), pixels.size()), role_picture(k), size, false);
            }
        }
    }

    // Then a theme of four roles in use, inheriting Adwaita: a name whose role is not drawn
    // shows its nearest drawn role's drawing, and only one without goes to Adwaita.
    const std::vector<std::string> four = {"default", "pointer", "text", "wait"};
    std::vector<std::string> four_args = {"", "theme", "four", at("out"), "--use", "--inherits", "Adwaita"};
    for (size_t k = 0; k < four.size(); ++k) four_args.push_back(named_role_arg(four[k], static_cast<int>(k) + 50));
    const Ran r4 = run_program(four_args, {{"HOME", home}, {"XDG_DATA_HOME", ""}, {"GSETTINGS_BACKEND", "memory"}});
    ASSERT_EQ(r4.status, 0) << r4.err;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"grabbing", "pointer"}, {"grab", "pointer"},   {"copy", "default"},    {"alias", "default"},
        {"dnd-ask", "default"},  {"help", "default"},   {"vertical-text", "text"}, {"progress", "wait"},
        {"crosshair", ""},       {"ns-resize", ""},     {"move", ""},           {"not-allowed", ""},
    };
    std::vector<std::string> names;
    for (const auto& c : cases) names.push_back(c.first);
    std::map<std::string, std::string> lines = shown_by_gtk(48, names);
    const bool adwaita = fs::is_directory("/usr/share/icons/Adwaita/cursors");
    for (const auto& [name, role] : cases) {
        SCOPED_TRACE(name);
        std::istringstream line(lines[name]);
        std::string word, hex;
        int w = 0, h = 0, hx = 0, hy = 0, stride = 0;
        line >> word >> w >> h >> hx >> hy >> stride >> hex;
        ASSERT_EQ(word, name) << lines[name];
        const std::vector<uint8_t> rgba = bytes_of_hex(hex);
        if (!role.empty()) {
            const int k = static_cast<int>(std::find(four.begin(), four.end(), role) - four.begin()) + 50;
            ASSERT_EQ(w, 48);
            ASSERT_EQ(stride, 48 * 4);
            expect_image(rgba, role_picture(k), 48, false);
            continue;
        }
        // Adwaita's, none of the four drawings.
        if (adwaita) {
            EXPECT_GT(w, 0) << lines[name];
        }
        for (int k = 50; k < 54 && w == 48 && stride == 48 * 4; ++k) {
            bool same = true;
            for (int y = 0; y < 48 && same; ++y)
                for (int x = 0; x < 48 && same; ++x) {
                    const std::array<uint8_t, 4> want = expected_pixel(role_picture(k), x, y, 48, false);
                    const uint8_t* got = &rgba[(static_cast<size_t>(y) * 48 + x) * 4];
                    same = want[3] == 0 ? got[3] == 0 : std::equal(want.begin(), want.end(), got);
                }
            EXPECT_FALSE(same) << "drawing " << k;
        }
    }
}

TEST_F(Theme, InstallPutsTheThemeWhereEveryReaderLooks) {
    const std::string home = at("home");
    fs::create_directory(home);
    const std::map<std::string, std::string> env = {{"HOME", home}, {"XDG_DATA_HOME", ""}};
    for (int round = 0; round < 2; ++round) {  // the second replaces the first
        SCOPED_TRACE(round);
        const Ran r = run_program({"", "theme", "mine", at("out"), role_arg(0, round ? "1,1" : ""), "--install", "--zip"}, env);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("Installed the pointer theme mine in " + home + "/.icons/mine\n"), std::string::npos) << r.out;
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(fs::path(home) / ".icons/mine")));
        EXPECT_TRUE(fs::is_regular_file(fs::path(home) / ".icons/mine/index.theme"));
        EXPECT_TRUE(fs::is_symlink(fs::path(home) / ".icons/mine/cursors/left_ptr"));
        const fs::path link = fs::path(home) / ".local/share/icons/mine";
        ASSERT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), fs::path(home) / ".icons/mine");
        // Beside, in OUTDIR: the Windows folder and the zip, not the X11 theme.
        EXPECT_TRUE(fs::is_regular_file(at("out/mine-windows/install.inf")));
        EXPECT_TRUE(fs::is_regular_file(at("out/mine.zip")));
        EXPECT_FALSE(fs::exists(at("out/mine")));
        EXPECT_FALSE(fs::exists(fs::path(home) / ".icons/mine-windows"));
        EXPECT_FALSE(fs::exists(fs::path(home) / ".local/share/icons/mine-windows"));
    }
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    // A folder of the user's own where the link goes is left alone, and nothing is written.
    fs::create_directories(fs::path(home) / ".local/share/icons/theirs");
    const Ran refused = run_program({"", "theme", "theirs", at("out2"), role_arg(0), "--install"}, env);
    expect_error(refused, 1, "is there and not a link");
    EXPECT_FALSE(fs::exists(fs::path(home) / ".icons/theirs"));
    EXPECT_FALSE(fs::exists(at("out2")));
    // Without a home there is nowhere to install.
    expect_error(run_program({"", "theme", "x", at("out3"), role_arg(0), "--install"}, {{"HOME", ""}}), 1, "HOME");
}

TEST_F(Theme, UseMakesTheThemeTheDefaultAndSaysHowToUndo) {
    const std::string home = at("home");
    const fs::path index = fs::path(home) / ".icons/default/index.theme";
    fs::create_directories(index.parent_path());
    std::ofstream(index) << "[Icon Theme]\nInherits=Theirs\n";
    const std::map<std::string, std::string> env = {{"HOME", home}, {"XDG_DATA_HOME", ""}, {"GSETTINGS_BACKEND", "memory"}};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const Ran r = run_program({"", "theme", "mine", at("out"), role_arg(0), "--use"}, env);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<uint8_t> now = read_bytes(index);
        EXPECT_NE(std::string(now.begin(), now.end()).find("\nInherits=mine\n"), std::string::npos);
        // The user's own file is kept once, and not written over by ours the next time.
        const std::vector<uint8_t> kept = read_bytes(index.string() + ".before-pictarn");
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "[Icon Theme]\nInherits=Theirs\n");
        EXPECT_NE(r.out.find("Made mine the default pointer theme in " + index.string() + "\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("to undo:\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Kept the earlier") != std::string::npos, round == 0) << r.out;
        EXPECT_EQ(r.out.find("  mv " + index.string() + ".before-pictarn " + index.string() + "\n") != std::string::npos,
                  round == 0)
            << r.out;
        EXPECT_TRUE(fs::is_directory(fs::path(home) / ".icons/mine/cursors"));
    }
}

// ---- Windows -----------------------------------------------------------------------------

// An INF file as Windows' setup reads it: sections of lines, ';' starting a comment
// outside quotes, %KEY% standing for [Strings]' value (and %10% for the Windows folder).
struct Inf {
    // A section without lines still has an entry, so count() tells whether a section is there at
    // all.
    std::map<std::string, std::vector<std::string>> sections;  // lines, comments taken off
    std::map<std::string, std::string> strings;

    // Trims spaces and tabs at both ends, and a string of nothing else becomes empty.
    static std::string strip(std::string s) {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
        size_t i = 0;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        return s.substr(i);
    }
    // Fields split at commas outside quotes, quotes taken off, strings substituted.
    std::vector<std::string> fields(const std::string& line) const {
        // Begins with one empty field and adds one per comma, so A,,B gives three fields with the
        // middle one empty, and an empty line gives a single empty field.
        std::vector<std::string> out(1);
        bool quoted = false;
        for (const char ch : line) {
            if (ch == '"') quoted = !quoted;
            else if (ch == ',' && !quoted) out.emplace_back();
            else out.back() += ch;
        }
        // Strings are substituted after the split, so a comma inside a [Strings] value does not
        // start a new field.
        for (std::string& f : out) f = substitute(strip(f));
        return out;
    }
    // Replaces each %KEY% once, from left to right, without searching the inserted text again:
    // %10%\Cursors becomes C:\Windows\Cursors. An unknown key is recorded as a test failure and
    // adds nothing to the result.
    std::string substitute(const std::string& s) const {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            const size_t end = s[i] == '%' ? s.find('%', i + 1) : std::string::npos;
            // A percent sign with no partner after it is copied as it stands.
            if (end == std::string::npos) {
                out += s[i];
                continue;
            }
            const std::string key = s.substr(i + 1, end - i - 1);
            if (key == "10") out += "C:\\Windows";
            else if (strings.count(key)) out += strings.at(key);
            else ADD_FAILURE() << "%" << key << "% is not in [Strings]";
            // Lands on the closing percent sign, which the loop's own step then passes over.
            i = end;
        }
        return out;
    }
    // The value of KEY=VALUE in a section, its fields.
    std::vector<std::string> value(const std::string& section, const std::string& key) const {
        // A missing section or key gives an empty vector, which is different from a key with an
        // empty value: that gives one empty field.
        if (!sections.count(section)) return {};
        for (const std::string& line : sections.at(section)) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos && strip(line.substr(0, eq)) == key) return fields(line.substr(eq + 1));
        }
        return {};
    }
};

// Checks the form strictly while it parses: CRLF line ends, printable ASCII, closed section
// headers and quoted strings. These are EXPECT checks, so parsing goes on after a failure and the
// caller still gets an Inf.
Inf parse_inf(const std::string& text) {
    Inf inf;
    std::string section;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find("\r\n", from);
        EXPECT_NE(end, std::string::npos) << "the last line has no CRLF";
        std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        // Without a final CRLF the rest of the text is taken as the last line and the position
        // moves to the end, so the loop still finishes.
        from = end == std::string::npos ? text.size() : end + 2;
        EXPECT_EQ(line.find('\n'), std::string::npos) << "a bare line feed: " << line;
        for (const char ch : line) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "not printable ASCII: " << line;
        // Quotes are tracked from the start of each line, so a semicolon inside a quoted value
        // stays and the first one outside cuts the line there.
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == ';' && !quoted) {
                line.resize(i);
                break;
            }
        }
        line = Inf::strip(line);
        if (line.empty()) continue;
        if (line.front() == '[') {
            EXPECT_EQ(line.back(), ']') << line;
            section = line.substr(1, line.size() - 2);
            EXPECT_EQ(inf.sections.count(section), 0u) << "section " << section << " twice";
            // operator[] creates the entry even when no line follows the header.
            inf.sections[section];
            continue;
        }
        EXPECT_FALSE(section.empty()) << "a line before the first section: " << line;
        inf.sections[section].push_back(line);
    }
    // Done after the main loop, so [Strings] may stand anywhere in the file; substitution happens
    // later, when fields() is called.
    for (const std::string& line : inf.sections["Strings"]) {
        const size_t eq = line.find('=');
        EXPECT_NE(eq, std::string::npos) << line;
        std::string v = Inf::strip(line.substr(eq + 1));
        EXPECT_TRUE(v.size() >= 2 && v.front() == '"' && v.back() == '"') << line;
        inf.strings[Inf::strip(line.substr(0, eq))] = v.substr(1, v.size() - 2);
    }
    return inf;
}

TEST_F(Theme, InstallInfRegistersTheSchemeInTheRegistrysOrder) {
    const std::vector<std::vector<int>> cases = {
        {0}, {14, 5, 3}, {11, 13, 2}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}};
    int n = 0;
    for (const std::vector<int>& drawn : cases) {
        const std::string name = "scheme" + std::to_string(n++);
        SCOPED_TRACE(name);
        std::vector<std::string> args = {"theme", name, at("out")};
        for (const int k : drawn) args.push_back(role_arg(k, hot_arg(k)));
        const Ran r = tool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const fs::path folder = fs::path(at("out")) / (name + "-windows");
        const std::vector<uint8_t> bytes = read_bytes(folder / "install.inf");
        const Inf inf = parse_inf(std::string(bytes.begin(), bytes.end()));

        EXPECT_EQ(inf.value("Version", "Signature"), std::vector<std::string>{"$CHICAGO$"});
        const std::vector<std::string> copy = inf.value("DefaultInstall", "CopyFiles");
        const std::vector<std::string> reg = inf.value("DefaultInstall", "AddReg");
        ASSERT_EQ(copy.size(), 1u);
        ASSERT_EQ(reg.size(), 1u);
        ASSERT_TRUE(inf.sections.count(copy[0])) << copy[0];
        ASSERT_TRUE(inf.sections.count(reg[0])) << reg[0];
        // Into the Windows folder's Cursors\NAME.
        const std::vector<std::string> dest = inf.value("DestinationDirs", copy[0]);
        EXPECT_EQ(dest, (std::vector<std::string>{"10", "Cursors\\" + name}));
        // The files copied: one a role drawn, each in the folder beside install.inf.
        std::set<std::string> listed(inf.sections.at(copy[0]).begin(), inf.sections.at(copy[0]).end());
        // The file each pointer of the scheme takes: its own drawing's, its stand-in's, or none.
        auto file_of = [&](size_t k) -> std::string {
            auto is_drawn = [&](const std::string& role) {
                for (const int d : drawn)
                    if (kRoles[static_cast<size_t>(d)].role == role) return true;
                return false;
            };
            if (is_drawn(kRoles[k].role)) return std::string(kRoles[k].role) + ".cur";
            if (is_drawn(kRoles[k].stand_in)) return std::string(kRoles[k].stand_in) + ".cur";
            return "";
        };
        std::set<std::string> want, present;
        for (size_t k = 0; k < kRoles.size(); ++k)
            if (!file_of(k).empty()) want.insert(file_of(k));
        EXPECT_EQ(listed, want);
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename() != "install.inf") present.insert(e.path().filename());
        EXPECT_EQ(present, want);
        // The scheme: one registry line, a string value named NAME listing every role's
        // file in the registry's order, empty where neither the role nor a stand-in is drawn.
        ASSERT_EQ(inf.sections.at(reg[0]).size(), 1u);
        const std::vector<std::string> line = inf.fields(inf.sections.at(reg[0])[0]);
        ASSERT_EQ(line.size(), 5u) << inf.sections.at(reg[0])[0];
        EXPECT_EQ(line[0], "HKCU");
        EXPECT_EQ(line[1], "Control Panel\\Cursors\\Schemes");
        EXPECT_EQ(line[2], name);
        EXPECT_EQ(line[3], "");  // flags 0: a string
        std::vector<std::string> files_of_roles(1);
        for (const char ch : line[4]) {
            if (ch == ',') files_of_roles.emplace_back();
            else files_of_roles.back() += ch;
        }
        ASSERT_EQ(files_of_roles.size(), kRoles.size()) << line[4];
        for (size_t k = 0; k < kRoles.size(); ++k)
            EXPECT_EQ(files_of_roles[k], file_of(k).empty() ? "" : "C:\\Windows\\Cursors\\" + name + "\\" + file_of(k))
                << kRoles[k].windows;
        // Each .cur: the five sizes, the hot spot scaled with each.
        for (const int k : drawn) {
            SCOPED_TRACE(kRoles[static_cast<size_t>(k)].role);
            const std::vector<CurPage> pages =
                cur_pages(read_bytes(folder / (std::string(kRoles[static_cast<size_t>(k)].role) + ".cur")));
            ASSERT_EQ(pages.size(), kCurSizes.size());
            for (size_t i = 0; i < pages.size(); ++i) {
                EXPECT_EQ(pages[i].side, kCurSizes[i]);
                EXPECT_EQ(pages[i].bits, 32);
                EXPECT_EQ(pages[i].hot_x, hot_of(k)[0] * kCurSizes[i] / 16);
                EXPECT_EQ(pages[i].hot_y, hot_of(k)[1] * kCurSizes[i] / 16);
            }
        }
    }
}

// Wine's own setup engine installs the INF as Windows would on a right-click Install:
// the pointers land in the Windows folder's Cursors\NAME and the scheme in the registry.
TEST_F(Theme, WineInstallsTheScheme) {
    if (!on_path("wine") || !on_path("wineserver")) GTEST_SKIP() << "needs Wine (Debian package wine)";
    const std::vector<int> drawn = {0, 5, 14};
    std::vector<std::string> args = {"theme", "winetest", at("out")};
    for (const int k : drawn) args.push_back(role_arg(k));
    ASSERT_EQ(tool(args).status, 0);
    const std::map<std::string, std::string> env = {
        {"WINEPREFIX", at("wine")}, {"WINEDEBUG", "-all"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""},
        {"TMPDIR", dir.string()}};  // where wine makes its server's folder: removed with the test's
    std::string inf = "Z:" + at("out/winetest-windows/install.inf");
    std::replace(inf.begin(), inf.end(), '/', '\\');
    const Ran installed =
        run_program({"wine", "rundll32", "setupapi.dll,InstallHinfSection", "DefaultInstall", "128", inf}, env);
    const Ran stopped = run_program({"wineserver", "-w"}, env);  // writes the registry out
    ASSERT_EQ(installed.status, 0) << installed.err;
    ASSERT_EQ(stopped.status, 0) << stopped.err;

    const fs::path copied = fs::path(at("wine")) / "drive_c/windows/Cursors/winetest";
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(copied)) files.insert(e.path().filename());
    EXPECT_EQ(files, (std::set<std::string>{"default.cur", "text.cur", "pointer.cur"}));
    for (const std::string& f : files)
        EXPECT_EQ(read_bytes(copied / f), read_bytes(fs::path(at("out/winetest-windows")) / f)) << f;

    // In Wine's registry file: [Control Panel\\Cursors\\Schemes] "winetest"="...", with
    // every backslash doubled.
    std::string value;
    for (size_t k = 0; k < kRoles.size(); ++k) {
        if (k) value += ',';
        const bool is_drawn = std::find(drawn.begin(), drawn.end(), static_cast<int>(k)) != drawn.end();
        const std::string role = is_drawn ? kRoles[k].role : std::string(kRoles[k].stand_in) == "default" ? "default" : "";
        if (!role.empty()) value += "C:\\\\windows\\\\Cursors\\\\winetest\\\\" + role + ".cur";
    }
    const std::vector<uint8_t> reg = read_bytes(fs::path(at("wine")) / "user.reg");
    const std::string text(reg.begin(), reg.end());
    const size_t key = text.find("\n[Control Panel\\\\Cursors\\\\Schemes]");
    ASSERT_NE(key, std::string::npos);
    const size_t next = text.find("\n[", key + 1);
    EXPECT_NE(text.substr(key, next - key).find("\n\"winetest\"=\"" + value + "\"\n"), std::string::npos)
        << text.substr(key, next - key);
}

TEST_F(Theme, WindowsPointersReadByImageMagick) {
    REQUIRE_IMAGEMAGICK();
    // Both rounds write the theme w into the same folder, so the second also replaces what the
    // first one wrote.
    for (const bool mono : {false, true}) {
        std::vector<std::string> args = {"theme", "w", at("out"), role_arg(2, "1,2")};
        if (mono) args.push_back("--mono");
        ASSERT_EQ(tool(args).status, 0);
        const std::string cur = at("out/w-windows/progress.cur");
        for (size_t i = 0; i < kCurSizes.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i) + (mono ? " mono" : ""));
            // The number in brackets is ImageMagick's way of picking one image of a file, here the
            // .cur page for kCurSizes[i].
            expect_image(magick_rgba(cur + "[" + std::to_string(i) + "]"), role_picture(2), kCurSizes[i], mono);
        }
    }
}

// ---- The zip -----------------------------------------------------------------------------

TEST_F(Theme, ZipHoldsBothFoldersAsTheyAre) {
    if (!on_path("unzip")) GTEST_SKIP() << "needs unzip (Debian package unzip)";
    const Ran r = tool({"theme", "packed", at("out"), role_arg(0), role_arg(5, "8,8"), "--zip"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string zip = at("out/packed.zip");
    const Ran test = run_program({"unzip", "-tq", zip});
    EXPECT_EQ(test.status, 0) << test.out << test.err;
    ASSERT_EQ(run_program({"unzip", "-q", zip, "-d", at("unpacked")}).status, 0);
    for (const char* top : {"packed", "packed-windows"}) {
        SCOPED_TRACE(top);
        // Snapshots hold link targets too, so the cursor names must come out of the zip as
        // symbolic links and not as copies of the file.
        const std::map<std::string, std::string> written = snapshot(fs::path(at("out")) / top);
        // Two missing folders would also compare equal, so the written one must hold something.
        EXPECT_FALSE(written.empty());
        EXPECT_EQ(snapshot(fs::path(at("unpacked")) / top), written);
    }
    std::set<std::string> tops;
    for (const auto& e : fs::directory_iterator(at("unpacked"))) tops.insert(e.path().filename());
    EXPECT_EQ(tops, (std::set<std::string>{"packed", "packed-windows"}));
    // Python's reader checks every entry's checksum too.
    if (::access("/usr/bin/python3", X_OK) == 0) {
        const Ran py = run_program({"/usr/bin/python3", "-c",
                                    "import sys, zipfile\n"
                                    "z = zipfile.ZipFile(sys.argv[1])\n"
                                    "print(z.testzip(), len(z.namelist()))\n",
                                    zip});
        ASSERT_EQ(py.status, 0) << py.err;
        // A snapshot lists what is inside a folder but not the folder itself, and the zip has
        // entries for the folders too, hence the two extra.
        size_t entries = snapshot(fs::path(at("out")) / "packed").size() +
                         snapshot(fs::path(at("out")) / "packed-windows").size() + 2;  // + the two tops
        EXPECT_EQ(py.out, "None " + std::to_string(entries) + "\n");
    }
}

// ---- Errors and writing ------------------------------------------------------------------

TEST_F(Theme, ErrorsSayOneLineAndLeaveTheOutputAsItWas) {
    const std::string good = role_arg(0);
    const std::string icn = at("default.icn");
    std::ofstream(at("short.icn"), std::ios::binary) << std::string(100, '\x01');
    std::ofstream(at("a-file"), std::ios::binary) << "x";
    fs::create_directory(at("adir"));
    const std::string out = at("out");
    // An earlier theme of the same name, which every failure must leave as it was.
    ASSERT_EQ(tool({"theme", "t", out, role_arg(3), "--zip"}).status, 0);
    const std::map<std::string, std::string> before = snapshot(out);

    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"theme", "t", out, "sparkle=" + icn}, 2,
         "unknown role 'sparkle' (the roles: default, context-menu, help, pointer, progress, wait, cell, "
         "crosshair, text, vertical-text, alias, copy, move, no-drop, not-allowed, grab, grabbing, "
         "all-scroll, col-resize, row-resize, n-resize, e-resize, s-resize, w-resize, ne-resize, "
         "nw-resize, se-resize, sw-resize, ew-resize, ns-resize, nesw-resize, nwse-resize, zoom-in, "
         "zoom-out, pencil, up-arrow)"},
        {{"theme", "t", out, "Default=" + icn}, 2, "unknown role"},
        {{"theme", "t", out, good, "default=" + icn + "@1,1"}, 2, "default is given twice"},
        {{"theme", "t", out, "default=" + icn + "@16,0"}, 2, "hot spot of default"},
        {{"theme", "t", out, "default=" + icn + "@0,16"}, 2, "hot spot"},
        {{"theme", "t", out, "default=" + icn + "@5"}, 2, "hot spot"},
        {{"theme", "t", out, "default=" + icn + "@-1,0"}, 2, "hot spot"},
        {{"theme", "t", out, "default=" + icn + "@"}, 2, "hot spot"},
        {{"theme", "t", out, "default=@1,1"}, 2, "names no icon file"},
        {{"theme", "t", out, "default"}, 2, "is not ROLE=FILE"},
        {{"theme", "t", out, "default="}, 2, "is not ROLE=FILE"},
        {{"theme", "t", out}, 2, "theme takes"},
        {{"theme", "../t", out, good}, 2, "theme's name"},
        {{"theme", ".t", out, good}, 2, "theme's name"},
        {{"theme", "a b", out, good}, 2, "theme's name"},
        {{"theme", "t", out, good, "--inherits", "a/b"}, 2, "--inherits"},
        {{"theme", "t", out, good, "--inherits="}, 2, "--inherits"},
        {{"theme", "t", out, good, "--colour"}, 2, "unknown option"},
        {{"theme", "t", out, good, "--zip=yes"}, 2, "takes no value"},
        {{"theme", "t", out, good, "pointer=" + at("absent.icn")}, 1, "cannot read"},
        {{"theme", "t", out, good, "pointer=" + at("short.icn")}, 1, "short record"},
        {{"theme", "t", out, good, "pointer=" + at("adir")}, 1, "directory"},
        {{"theme", "t", out, "wait=" + out + "/t/cursors/wait"}, 2, "which the theme replaces"},
        {{"theme", "t", out, "wait=" + out + "/t-windows/../t.zip"}, 2, "which the theme replaces"},
        {{"theme", "t", at("a-file"), good}, 1, "not a folder"},
        {{"theme", "t", at("a-file/deeper"), good}, 1, "a-file"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        expect_error(tool(c.args), c.status, c.says);
        EXPECT_EQ(snapshot(out), before);
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(at("a-file/deeper")));
    }
}

TEST_F(Theme, FailedWriteLeavesTheEarlierThemeAndNothingNew) {
    // The earlier theme: two roles and a zip; the new one: other roles, no zip.
    pictarn_icon::ThemeRequest old_request;
    old_request.name = "t";
    for (const int k : {0, 3}) {
        pictarn_icon::DrawnRole d;
        d.role = pictarn_icon::find_role(kRoles[static_cast<size_t>(k)].role);
        std::memcpy(d.frames.emplace_back().picture, role_picture(k).cells, sizeof(icon_record));
        old_request.roles.push_back(d);
    }
    std::vector<pictarn_icon::TreeEntry> old_entries = pictarn_icon::build_theme(old_request);
    std::string error;
    old_entries.push_back({"t.zip", pictarn_icon::build_zip(old_entries, 0x5A210000, error), ""});
    const std::string out = at("out");
    ASSERT_TRUE(pictarn_icon::write_tree(out, old_entries, error)) << error;
    const std::map<std::string, std::string> before = snapshot(out);
    ASSERT_EQ(before.count("t.zip"), 1u);

    pictarn_icon::ThemeRequest request;
    request.name = "t";
    request.mono = true;
    for (const int k : {0, 14, 7}) {
        pictarn_icon::DrawnRole d;
        d.role = pictarn_icon::find_role(kRoles[static_cast<size_t>(k)].role);
        std::memcpy(d.frames.emplace_back().picture, role_picture(k + 1).cells, sizeof(icon_record));
        request.roles.push_back(d);
    }
    std::vector<pictarn_icon::TreeEntry> entries = pictarn_icon::build_theme(request);
    entries.push_back({"t.zip", pictarn_icon::build_zip(entries, 0x5A210000, error), ""});
    size_t files = 0;
    for (const auto& e : entries) files += e.link.empty();

    struct Fault {
        const char* kind;
        int* counter;
        int count;
    };
    std::vector<Fault> faults;
    for (int k = 1; k <= static_cast<int>(files); ++k) {  // each file: one of each call
        faults.push_back({"create", &binfile::faults.create, k});
        faults.push_back({"write", &binfile::faults.write, k});
        faults.push_back({"close", &binfile::faults.close, k});
        faults.push_back({"replace", &binfile::faults.replace, k});
    }
    // Three top-level entries, each an old one moved aside and a new one moved in.
    for (int k = 1; k <= 6; ++k) faults.push_back({"rename", &pictarn_icon::tree_rename_faults, k});
    for (const Fault& f : faults) {
        SCOPED_TRACE(std::string(f.kind) + " " + std::to_string(f.count));
        binfile::faults = {};
        pictarn_icon::tree_rename_faults = 0;
        *f.counter = f.count;
        error.clear();
        EXPECT_FALSE(pictarn_icon::write_tree(out, entries, error));
        EXPECT_NE(error, "");
        EXPECT_EQ(snapshot(out), before);
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
    // A missing output folder, made for the theme, goes again when nothing is written.
    binfile::faults = {};
    binfile::faults.create = 2;
    EXPECT_FALSE(pictarn_icon::write_tree(at("new/deeper"), entries, error));
    EXPECT_FALSE(fs::exists(at("new")));

    // Without a fault the new theme takes the earlier one's place whole: the roles only
    // the earlier one had are gone.
    binfile::faults = {};
    pictarn_icon::tree_rename_faults = 0;
    ASSERT_TRUE(pictarn_icon::write_tree(out, entries, error)) << error;
    std::map<std::string, std::string> want;
    for (const auto& e : entries) {
        want[e.path] = e.link.empty() ? digest(std::string(e.bytes.begin(), e.bytes.end())) : "link:" + e.link;
        for (size_t slash = e.path.find('/'); slash != std::string::npos; slash = e.path.find('/', slash + 1))
            want[e.path.substr(0, slash)] = "folder";
    }
    EXPECT_EQ(snapshot(out), want);
    EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(out) / "t" / "cursors" / "watch")));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    ASSERT_TRUE(pictarn_icon::write_tree(at("new/deeper"), entries, error)) << error;
    EXPECT_EQ(snapshot(at("new/deeper")), want);
}

}  // namespace
