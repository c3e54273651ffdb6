// pictarn-icon import: real themes nobody here drew (Debian's DMZ-White and Adwaita, read
// back through libXcursor for their hot spots), built again by the theme command under
// the source's names; the Windows scheme, the zip and the bare .cur/.ani files that
// pictarn-icon itself makes of them come back as the same drawings.
#include "pictarn_icon_fixture.h"
#include "pointers/theme.h"

namespace icon_test {
namespace {

// The drawings an import wrote, by file name.
std::map<std::string, std::vector<uint8_t>> drawings_in(const fs::path& dir) {
    std::map<std::string, std::vector<uint8_t>> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".icn") found[e.path().filename().string()] = read_bytes(e.path());
    return found;
}

// A theme file's sections: role -> (key -> value).
std::map<std::string, std::map<std::string, std::string>> theme_sections(const fs::path& file) {
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::ifstream in(file);
    std::string role = "", line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            role = line.substr(1, line.find(']') - 1);
            continue;
        }
        const size_t eq = line.find(" = ");
        if (eq != std::string::npos) sections[role][line.substr(0, eq)] = line.substr(eq + 3);
    }
    return sections;
}

class ThemeImport : public PictarnIcon,
                    public testing::WithParamInterface<const char*> {};

TEST_P(ThemeImport, AnInstalledThemeComesInAndIsBuiltAgainUnderItsNames) {
    const fs::path source = fs::path("/usr/share/icons") / GetParam();
    if (!fs::is_directory(source / "cursors"))
        GTEST_SKIP() << source << " is not installed (Debian packages dmz-cursor-theme, adwaita-icon-theme)";
    Ran r = tool({"import", source.string(), at("imported")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string name = GetParam() == std::string("Adwaita") ? "Adwaita" : "DMZ-White";
    const fs::path theme_file = dir / "imported" / (name + ".theme");
    ASSERT_TRUE(fs::exists(theme_file)) << r.out;
    const auto sections = theme_sections(theme_file);
    const auto drawn = drawings_in(dir / "imported");

    std::set<std::string> known;  // the source's names that a role answers to
    int roles = 0;
    for (const pictarn_icon::Role& role : pictarn_icon::pointer_roles()) {
        std::string file;
        for (const std::string& n : role.x11)
            if (fs::exists(source / "cursors" / n)) {
                known.insert(n);
                if (file.empty()) file = n;
            }
        SCOPED_TRACE(role.name + " from " + file);
        if (file.empty()) {
            EXPECT_FALSE(sections.count(role.name));
            continue;
        }
        ++roles;
        ASSERT_TRUE(sections.count(role.name));
        const bool animated = !drawn.count(role.name + ".icn");
        EXPECT_TRUE(animated ? drawn.count(role.name + "-1.icn") == 1 : true);
        // The hot spot: within one cell of the source's, scaled, on the page the import takes
        // (both themes' smallest multiple of 16 is 32: their own hot spots differ by two
        // cells between their sizes for some roles).
        int hx = -1, hy = -1;
        ASSERT_EQ(std::sscanf(sections.at(role.name).at("hotspot").c_str(), "%d,%d", &hx, &hy), 2);
        const std::string path = (source / "cursors" / file).string();
        {
            XcursorImages* images = XcursorFilenameLoadImages(path.c_str(), 32);
            ASSERT_NE(images, nullptr);
            const XcursorImage* image = images->images[0];
            ASSERT_EQ(image->width, 32u);
            EXPECT_NEAR(hx, static_cast<int>(image->xhot * 16 / image->width), 1);
            EXPECT_NEAR(hy, static_cast<int>(image->yhot * 16 / image->height), 1);
            if (animated) {
                const std::string files = sections.at(role.name).at("files");
                const int step = (images->nimage + 63) / 64;  // at most 64 frames: every step-th
                EXPECT_EQ(static_cast<int>(std::count(files.begin(), files.end(), ' ')) + 1,
                          (images->nimage + step - 1) / step);
            }
            XcursorImagesDestroy(images);
        }
    }
    EXPECT_GE(roles, 20);
    // Built again: every name of the source that a role answers to is there.
    r = tool({"theme", theme_file.string(), at("built")});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& n : known) EXPECT_TRUE(fs::exists(dir / "built" / name / "cursors" / n)) << n;

    // The Windows scheme of it, its zip and its bare files come back as the same drawings.
    ASSERT_EQ(tool({"theme", theme_file.string(), at("win"), "--zip"}).status, 0);
    const fs::path scheme = dir / "win" / (name + "-windows");
    fs::create_directory(at("bare"));
    for (const auto& e : fs::directory_iterator(scheme))
        if (e.path().extension() != ".inf") fs::copy_file(e.path(), dir / "bare" / e.path().filename());
    struct Case {
        std::string from;
        bool windows;  // only the roles of Windows' scheme come back
    };
    for (const Case& c : {Case{scheme.string(), true}, Case{at("bare"), true},
                          Case{(dir / "win" / (name + ".zip")).string(), false}}) {
        SCOPED_TRACE(c.from);
        fs::remove_all(at("back"));
        r = tool({"import", c.from, at("back")});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const auto back_files = drawings_in(dir / "back");
        std::vector<fs::path> theme_files;
        for (const auto& e : fs::directory_iterator(dir / "back"))
            if (e.path().extension() == ".theme") theme_files.push_back(e.path());
        ASSERT_EQ(theme_files.size(), 1u);
        const auto back = theme_sections(theme_files[0]);
        for (const auto& [role, keys] : sections) {
            if (role.empty()) continue;
            const pictarn_icon::Role* r2 = pictarn_icon::find_role(role);
            ASSERT_NE(r2, nullptr) << role;
            if (c.windows && r2->windows.empty()) {
                EXPECT_FALSE(back.count(role)) << role;
                continue;
            }
            ASSERT_TRUE(back.count(role)) << role;
            EXPECT_EQ(back.at(role).at("hotspot"), keys.at("hotspot")) << role;
            EXPECT_EQ(back.at(role).at("files"), keys.at("files")) << role;
            std::stringstream files(keys.at("files"));
            for (std::string f; files >> f;) EXPECT_EQ(back_files.at(f), drawn.at(f)) << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Debian, ThemeImport, testing::Values("DMZ-White", "Adwaita"),
                         [](const testing::TestParamInfo<const char*>& p) {
                             return std::string(p.param) == "Adwaita" ? "Adwaita" : "DMZWhite";
                         });

TEST_F(PictarnIcon, ImportFindsAThemeByNameAndListsNamesItDoesNotKnow) {
    // A theme of two names under ~/.icons: one a role answers to, one no role does.
    const fs::path home = dir / "home";
    fs::create_directories(home / ".icons" / "Mine" / "cursors");
    ASSERT_EQ(tool({"to-xcursor", write_icn("a.icn", arrow()), (home / ".icons/Mine/cursors/left_ptr").string(),
                    "--colour", "--hotspot", "1,1"})
                  .status, 0);
    fs::copy_file(home / ".icons/Mine/cursors/left_ptr", home / ".icons/Mine/cursors/sparkles");
    std::ofstream(home / ".icons/Mine/index.theme") << "[Icon Theme]\nName=Mine\nComment=Two\nInherits=Adwaita\n";
    const Ran r = run_program({PICTARN_ICON_BIN, "import", "Mine", at("out")},
                              {{"HOME", home.string()}, {"XDG_DATA_HOME", ""}, {"XDG_DATA_DIRS", at("none")}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "pictarn-icon: Mine: names no role answers to, left out: sparkles\n");
    EXPECT_EQ(read_bytes(at("out/default.icn")), read_bytes(at("a.icn")));
    const auto sections = theme_sections(at("out/Mine.theme"));
    EXPECT_EQ(sections.at("").at("inherits"), "Adwaita");
    EXPECT_EQ(sections.at("").at("comment"), "Two");
    EXPECT_EQ(sections.at("default").at("hotspot"), "1,1");
    EXPECT_EQ(sections.size(), 2u);
}

}  // namespace
}  // namespace icon_test
