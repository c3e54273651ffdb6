// pictarn-icon theme: the X11 theme loaded by name through libXcursor's own theme lookup
// (with a small inherited theme made here), the X server's cursor read back through
// XFixes under Xvfb, the Windows folder's install.inf parsed as an INF, the zip unpacked
// by unzip and Python, and the folders written whole or not at all.

#include <signal.h>

#include "pictarn_icon_fixture.h"

namespace {

using namespace icon_test;

// The roles as the desktops name them, in the order of the Windows registry's scheme
// list, with the names an X11 theme must answer to at the least.
struct KnownRole {
    const char* role;
    const char* windows;
    std::vector<std::string> x11;
};

const std::vector<KnownRole> kRoles = {
    {"default", "Arrow", {"default", "left_ptr", "arrow", "top_left_arrow"}},
    {"help", "Help", {"help", "question_arrow", "whats_this", "left_ptr_help"}},
    {"progress", "AppStarting", {"progress", "left_ptr_watch", "half-busy"}},
    {"wait", "Wait", {"wait", "watch"}},
    {"crosshair", "Crosshair", {"crosshair", "cross", "tcross"}},
    {"text", "IBeam", {"text", "xterm", "ibeam"}},
    {"pencil", "NWPen", {"pencil"}},
    {"not-allowed", "No", {"not-allowed", "crossed_circle", "forbidden", "no-drop"}},
    {"ns-resize", "SizeNS", {"ns-resize", "n-resize", "s-resize", "sb_v_double_arrow", "size_ver"}},
    {"ew-resize", "SizeWE", {"ew-resize", "e-resize", "w-resize", "sb_h_double_arrow", "size_hor"}},
    {"nwse-resize", "SizeNWSE", {"nwse-resize", "size_fdiag", "top_left_corner", "bottom_right_corner"}},
    {"nesw-resize", "SizeNESW", {"nesw-resize", "size_bdiag", "top_right_corner", "bottom_left_corner"}},
    {"move", "SizeAll", {"move", "fleur", "all-scroll", "size_all"}},
    {"up-arrow", "UpArrow", {"center_ptr", "up_arrow"}},
    {"pointer", "Hand", {"pointer", "hand2", "hand1", "pointing_hand"}},
};

const std::vector<int> kXcursorSizes = {24, 28, 32, 40, 48, 56, 64, 72, 80, 88, 96};
const std::vector<int> kCurSizes = {32, 48, 64, 96, 128};

// A picture of its own for role k, in several colours, with holes.
Picture role_picture(int k) {
    Picture p{};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            p.cells[y][x] = static_cast<int16_t>((x + 2 * y + k) % 5 == 0 ? 0 : 1 + (x * 3 + y * 5 + k) % 15);
    return p;
}

// The inherited theme made for the tests: a few names, one picture.
constexpr const char* kBaseTheme = "pictarn-test-base";
const std::vector<std::string> kBaseNames = {"wait", "watch", "text", "xterm"};
Picture base_picture() { return make([](int x, int y) { return x == y || x == 15 - y ? 12 : 0; }); }

// One folder for every theme of this process, named in XCURSOR_PATH before libXcursor's
// first lookup (which reads it once), with the inherited theme in it.
const fs::path& themes_root() {
    struct Root {
        fs::path path;
        Root() {
            path = fs::path(testing::TempDir()) / ("pictarn-icon-themes-" + std::to_string(::getpid()));
            fs::remove_all(path);
            fs::create_directories(path / kBaseTheme / "cursors");
            std::ofstream(path / kBaseTheme / "index.theme") << "[Icon Theme]\nName=" << kBaseTheme << "\n";
            const Picture p = base_picture();
            const std::vector<uint8_t> bytes = pictarn_icon::build_xcursor(p.cells, 7, 7, true, {24, 48});
            for (const std::string& name : kBaseNames)
                std::ofstream(path / kBaseTheme / "cursors" / name, std::ios::binary)
                    .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            ::setenv("XCURSOR_PATH", path.c_str(), 1);
        }
        ~Root() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static Root root;
    return root.path;
}

// A file's bytes, short enough for a failure message to show.
std::string digest(const std::string& bytes) {
    return "file:" + std::to_string(bytes.size()) + " bytes, hash " +
           std::to_string(std::hash<std::string>{}(bytes));
}

// Everything under a folder: for each path inside it, "file:" and a digest of the bytes,
// "link:" and the link's target, or "folder".
std::map<std::string, std::string> snapshot(const fs::path& top) {
    std::map<std::string, std::string> found;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(top, ec))) return found;
    if (!fs::is_directory(fs::symlink_status(top, ec))) {
        const std::vector<uint8_t> b = read_bytes(top);
        found[""] = digest(std::string(b.begin(), b.end()));
        return found;
    }
    for (const auto& e : fs::recursive_directory_iterator(top)) {
        const std::string rel = e.path().lexically_relative(top).string();
        if (e.is_symlink()) {
            found[rel] = "link:" + fs::read_symlink(e.path()).string();
        } else if (e.is_regular_file()) {
            const std::vector<uint8_t> b = read_bytes(e.path());
            found[rel] = digest(std::string(b.begin(), b.end()));
        } else {
            found[rel] = "folder";
        }
    }
    return found;
}

class Theme : public PictarnIcon {
protected:
    // Writes role k's picture as ROLE.icn and gives the theme command's ROLE=FILE[@X,Y].
    std::string role_arg(int k, const std::string& hot = "") {
        const std::string role = kRoles[static_cast<size_t>(k)].role;
        const std::string icn = write_icn(role + ".icn", role_picture(k));
        return role + "=" + icn + (hot.empty() ? "" : "@" + hot);
    }
};

// The hot spot of role k in the themes below: every third role takes the default.
std::array<int, 2> hot_of(int k) {
    if (k % 3 == 0) return {5, 0};
    return {k, 15 - k};
}

std::string hot_arg(int k) {
    if (k % 3 == 0) return "";
    const std::array<int, 2> h = hot_of(k);
    return std::to_string(h[0]) + "," + std::to_string(h[1]);
}

TEST_F(Theme, RoleTableNamesEveryRoleOnceInTheRegistrysOrder) {
    const std::vector<pictarn_icon::Role>& roles = pictarn_icon::pointer_roles();
    ASSERT_EQ(roles.size(), kRoles.size());
    std::set<std::string> names;
    for (size_t k = 0; k < roles.size(); ++k) {
        SCOPED_TRACE(kRoles[k].role);
        EXPECT_EQ(roles[k].name, kRoles[k].role);
        EXPECT_EQ(roles[k].windows, kRoles[k].windows);
        EXPECT_EQ(roles[k].x11.front(), kRoles[k].x11.front());  // the file's name
        for (const std::string& name : kRoles[k].x11)
            EXPECT_NE(std::find(roles[k].x11.begin(), roles[k].x11.end(), name), roles[k].x11.end()) << name;
        for (const std::string& name : roles[k].x11) {
            EXPECT_TRUE(names.insert(name).second) << name << " stands for two roles";
            EXPECT_EQ(name.find_first_of("/\\ "), std::string::npos) << name;
        }
    }
}

TEST_F(Theme, LibXcursorLoadsEveryRoleByEveryNameAtEverySize) {
    const fs::path root = themes_root();
    std::vector<std::string> args = {"theme", "every", root.string()};
    for (int k = 0; k < static_cast<int>(kRoles.size()); ++k) args.push_back(role_arg(k, hot_arg(k)));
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
    for (int k = 0; k < static_cast<int>(kRoles.size()); ++k) {
        const pictarn_icon::Role& role = pictarn_icon::pointer_roles()[static_cast<size_t>(k)];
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
                ASSERT_NE(images, nullptr);
                ASSERT_EQ(images->nimage, 1);
                const XcursorImage* image = images->images[0];
                EXPECT_EQ(image->size, static_cast<XcursorDim>(size));
                ASSERT_EQ(image->width, static_cast<XcursorDim>(size));
                ASSERT_EQ(image->height, static_cast<XcursorDim>(size));
                EXPECT_EQ(image->xhot, static_cast<XcursorDim>(hot[0] * size / 16));
                EXPECT_EQ(image->yhot, static_cast<XcursorDim>(hot[1] * size / 16));
                expect_image(rgba_of_argb(image->pixels, static_cast<size_t>(size) * size), p, size, false);
                XcursorImagesDestroy(images);
            }
        }
    }
}

TEST_F(Theme, RolesNotDrawnComeFromTheInheritedTheme) {
    const fs::path root = themes_root();
    const Ran r = tool({"theme", "some", root.string(), role_arg(0), role_arg(14, "9,1"), "--mono",
                        "--inherits", kBaseTheme});
    ASSERT_EQ(r.status, 0) << r.err;
    struct Case {
        const char* name;
        const Picture picture;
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
            ASSERT_NE(images, nullptr);
            const XcursorImage* image = images->images[0];
            ASSERT_EQ(image->width, static_cast<XcursorDim>(size));
            EXPECT_EQ(image->xhot, static_cast<XcursorDim>(c.hot_x * size / 16));
            EXPECT_EQ(image->yhot, static_cast<XcursorDim>(c.hot_y * size / 16));
            expect_image(rgba_of_argb(image->pixels, static_cast<size_t>(size) * size), c.picture, size, c.white);
            XcursorImagesDestroy(images);
        }
    // A name that neither theme has (nor any theme under XCURSOR_PATH).
    EXPECT_EQ(XcursorLibraryLoadImages("fleur", "some", 24), nullptr);
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "some" / "cursors" / "fleur")));
    // Only the drawn roles in the Windows folder.
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(root / "some-windows")) files.insert(e.path().filename());
    EXPECT_EQ(files, (std::set<std::string>{"default.cur", "pointer.cur", "install.inf"}));
}

// ---- The X server's own pointer ----------------------------------------------------------

// Xvfb on a display of its own choosing, ended with the test.
class XServer {
public:
    bool start(std::string& why) {
        int fds[2];
        if (::pipe(fds) != 0) {
            why = "no pipe";
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);  // before fd 3 may become the pipe
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> argv = {"Xvfb", "-displayfd", "3", "-screen", "0", "320x240x24",
                                         "-nolisten", "tcp",
                                         // Kept as it is when the last client leaves: a
                                         // reset would take the root window's cursor away.
                                         "-noreset"};
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            pid_ = -1;
            why = "cannot start Xvfb";
            return false;
        }
        std::string number;
        char ch;
        while (::read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
        ::close(fds[0]);
        if (number.empty()) {
            why = "Xvfb named no display";
            return false;
        }
        display_ = ":" + number;
        return true;
    }
    const std::string& display() const { return display_; }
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

TEST_F(Theme, TheXServerShowsTheThemesPointer) {
    if (!on_path("Xvfb") || !on_path("xsetroot"))
        GTEST_SKIP() << "needs Xvfb and xsetroot (Debian packages xvfb, x11-xserver-utils)";
    const fs::path root = themes_root();
    const Ran r = tool({"theme", "onscreen", root.string(), role_arg(0), role_arg(14, "9,1")});
    ASSERT_EQ(r.status, 0) << r.err;
    XServer server;
    std::string why;
    ASSERT_TRUE(server.start(why)) << why;
    struct Case {
        const char* name;
        int size;
        Picture picture;
        int hot_x, hot_y;
    };
    const std::vector<Case> cases = {
        {"left_ptr", 24, role_picture(0), 5, 0},
        {"left_ptr", 48, role_picture(0), 5, 0},
        {"left_ptr", 96, role_picture(0), 5, 0},
        {"hand2", 40, role_picture(14), 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.size));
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
        XFixesCursorImage* shown = XFixesGetCursorImage(dpy);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->width, c.size);
        EXPECT_EQ(shown->height, c.size);
        EXPECT_EQ(shown->xhot, c.hot_x * c.size / 16);
        EXPECT_EQ(shown->yhot, c.hot_y * c.size / 16);
        if (shown->width == c.size && shown->height == c.size)
            expect_image(rgba_of_argb(shown->pixels, static_cast<size_t>(c.size) * c.size), c.picture, c.size,
                         false);
        XFree(shown);
        XCloseDisplay(dpy);
    }
}

// ---- Windows -----------------------------------------------------------------------------

// An INF file as Windows' setup reads it: sections of lines, ';' starting a comment
// outside quotes, %KEY% standing for [Strings]' value (and %10% for the Windows folder).
struct Inf {
    std::map<std::string, std::vector<std::string>> sections;  // lines, comments taken off
    std::map<std::string, std::string> strings;

    static std::string strip(std::string s) {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
        size_t i = 0;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        return s.substr(i);
    }
    // Fields split at commas outside quotes, quotes taken off, strings substituted.
    std::vector<std::string> fields(const std::string& line) const {
        std::vector<std::string> out(1);
        bool quoted = false;
        for (const char ch : line) {
            if (ch == '"') quoted = !quoted;
            else if (ch == ',' && !quoted) out.emplace_back();
            else out.back() += ch;
        }
        for (std::string& f : out) f = substitute(strip(f));
        return out;
    }
    std::string substitute(const std::string& s) const {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            const size_t end = s[i] == '%' ? s.find('%', i + 1) : std::string::npos;
            if (end == std::string::npos) {
                out += s[i];
                continue;
            }
            const std::string key = s.substr(i + 1, end - i - 1);
            if (key == "10") out += "C:\\Windows";
            else if (strings.count(key)) out += strings.at(key);
            else ADD_FAILURE() << "%" << key << "% is not in [Strings]";
            i = end;
        }
        return out;
    }
    // The value of KEY=VALUE in a section, its fields.
    std::vector<std::string> value(const std::string& section, const std::string& key) const {
        if (!sections.count(section)) return {};
        for (const std::string& line : sections.at(section)) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos && strip(line.substr(0, eq)) == key) return fields(line.substr(eq + 1));
        }
        return {};
    }
};

Inf parse_inf(const std::string& text) {
    Inf inf;
    std::string section;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find("\r\n", from);
        EXPECT_NE(end, std::string::npos) << "the last line has no CRLF";
        std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        from = end == std::string::npos ? text.size() : end + 2;
        EXPECT_EQ(line.find('\n'), std::string::npos) << "a bare line feed: " << line;
        for (const char ch : line) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "not printable ASCII: " << line;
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
            inf.sections[section];
            continue;
        }
        EXPECT_FALSE(section.empty()) << "a line before the first section: " << line;
        inf.sections[section].push_back(line);
    }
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
        {0}, {14, 5, 3}, {11, 13}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}};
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
        std::set<std::string> want, present;
        for (const int k : drawn) want.insert(std::string(kRoles[static_cast<size_t>(k)].role) + ".cur");
        EXPECT_EQ(listed, want);
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename() != "install.inf") present.insert(e.path().filename());
        EXPECT_EQ(present, want);
        // The scheme: one registry line, a string value named NAME listing every role's
        // file in the registry's order, empty where a role is not drawn.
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
        for (size_t k = 0; k < kRoles.size(); ++k) {
            const bool is_drawn = std::find(drawn.begin(), drawn.end(), static_cast<int>(k)) != drawn.end();
            EXPECT_EQ(files_of_roles[k], is_drawn ? "C:\\Windows\\Cursors\\" + name + "\\" + kRoles[k].role + ".cur" : "")
                << kRoles[k].windows;
        }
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
        if (std::find(drawn.begin(), drawn.end(), static_cast<int>(k)) != drawn.end())
            value += std::string("C:\\\\windows\\\\Cursors\\\\winetest\\\\") + kRoles[k].role + ".cur";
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
    for (const bool mono : {false, true}) {
        std::vector<std::string> args = {"theme", "w", at("out"), role_arg(2, "1,2")};
        if (mono) args.push_back("--mono");
        ASSERT_EQ(tool(args).status, 0);
        const std::string cur = at("out/w-windows/progress.cur");
        for (size_t i = 0; i < kCurSizes.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i) + (mono ? " mono" : ""));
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
        const std::map<std::string, std::string> written = snapshot(fs::path(at("out")) / top);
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
         "unknown role 'sparkle' (the roles: default, help, progress, wait, crosshair, text, pencil, "
         "not-allowed, ns-resize, ew-resize, nwse-resize, nesw-resize, move, up-arrow, pointer)"},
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
        std::memcpy(d.picture, role_picture(k).cells, sizeof d.picture);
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
        std::memcpy(d.picture, role_picture(k + 1).cells, sizeof d.picture);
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
