// pictarn-icon theme from a theme file: its errors, each placed at its line; the file a
// command line means (--write-theme) building the same theme; animated roles as libXcursor
// and the Windows folder see them; the zip that alone builds the theme again; the sizes.

#include "pictarn_icon_fixture.h"
#include "pointers/theme_file.h"

namespace {

using namespace icon_test;

Picture frame_picture(int k) {
    Picture p{};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) p.cells[y][x] = static_cast<int16_t>((x + y + k) % 4 == 0 ? 0 : 1 + (x + k) % 15);
    return p;
}

class ThemeFile : public PictarnIcon {
protected:
    std::string write_text(const std::string& name, const std::string& text) {
        std::ofstream(at(name), std::ios::binary) << text;
        return at(name);
    }
    // Drawings f0.icn .. f(n-1).icn beside the theme files.
    void write_frames(int n) {
        for (int k = 0; k < n; ++k) write_icn(std::string("f") + std::to_string(k) + ".icn", frame_picture(k));
    }
};

TEST_F(ThemeFile, ErrorsNameTheFileAndTheLine) {
    write_frames(2);
    std::ofstream(at("short.icn"), std::ios::binary) << std::string(10, '\x01');
    const std::string top = "# my theme\nname = t\n\n";  // lines 1 to 3
    struct Case {
        std::string text;
        int line;
        const char* says;
    };
    const std::vector<Case> cases = {
        {top + "[sparkle]\nfiles = f0.icn\n", 4, "unknown role 'sparkle' (the roles: default, context-menu,"},
        {top + "[Default]\nfiles = f0.icn\n", 4, "unknown role 'Default'"},
        {top + "[wait]\nfiles = f0.icn absent.icn\n", 4, "cannot read "},
        {top + "[wait]\nfiles = short.icn\n", 4, "short record"},
        {top + "[wait]\nfiles = f0.icn\nhotspot = 16,0\n", 6, "the hot spot of wait needs X,Y"},
        {top + "[wait]\nfiles = f0.icn\nhotspot = 3\n", 6, "the hot spot of wait"},
        {top + "[wait]\nfiles = f0.icn\nhotspot = -1,2\n", 6, "the hot spot of wait"},
        {top + "[wait]\nfiles = f0.icn\nms = 15\n", 6, "the frame time of wait needs a whole number of ms from 16 to 10000"},
        {top + "[wait]\nfiles = f0.icn\nms = 10001\n", 6, "frame time"},
        {top + "[wait]\nfiles = f0.icn\nms = 1e3\n", 6, "frame time"},
        {top + "[wait]\nfiles = f0.icn\n\n[text]\nfiles = f1.icn\n[wait]\nfiles = f1.icn\n", 9,
         "the role wait is given twice (first on line 4)"},
        {top + "[wait]\nfiles = f0.icn\nfiles = f1.icn\n", 6, "files is given twice in [wait] (first on line 5)"},
        {top + "name = u\n", 4, "name is given twice in the top (first on line 2)"},
        {top + "colour = yes\n", 4, "unknown key 'colour' (the keys: name, comment, inherits, sizes, windows-sizes)"},
        {top + "[wait]\nfiles = f0.icn\nname = u\n", 6, "unknown key 'name' in [wait] (the keys: files, hotspot, ms)"},
        {top + "files = f0.icn\n", 4, "files belongs to a role"},
        {top + "[wait]\nhotspot = 1,1\n\n[text]\nfiles = f0.icn\n", 4, "[wait] names no drawing"},
        {top + "[wait]\n", 4, "[wait] names no drawing"},
        {top + "[wait]\nfiles =\n", 5, "files needs drawings' names"},
        {top + "[wait]\nfiles = \"f0.icn\n", 5, "files needs drawings' names"},
        {top + "just words\n", 4, "is neither key = value nor [ROLE]"},
        {top + "[wait\n", 4, "is not a section"},
        {top + "sizes = 24 15\n", 4, "sizes needs whole numbers from 16 to 256 separated by spaces, not '15'"},
        {top + "windows-sizes = 32,48\n", 4, "windows-sizes needs whole numbers"},
        {top + "inherits = a/b\n", 4, "inherits needs a theme's name"},
        {"name = ../t\n", 1, "the theme's name may hold"},
        {"comment = no name\n\n", 2, "the theme has no name"},
        {top + "comment = a\tb\x01\n", 4, "control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string file = write_text("t.theme", c.text);
        const Ran r = tool({"theme", file, at("out")});
        expect_error(r, 1, c.says);
        EXPECT_EQ(r.err.rfind("pictarn-icon: " + file + ":" + std::to_string(c.line) + ": ", 0), 0u) << r.err;
        EXPECT_FALSE(fs::exists(at("out")));
    }
    // The file itself, and what may not come with it.
    expect_error(tool({"theme", at("absent.theme"), at("out")}), 1, "cannot read " + at("absent.theme"));
    const std::string big = write_text("big.theme", "name = t\n" + std::string(300 * 1024, '#'));
    expect_error(tool({"theme", big, at("out")}), 1, big + ":1: the file is larger than 256 KiB");
    const std::string good = write_text("good.theme", "name = t\n[wait]\nfiles = f0.icn\n");
    expect_error(tool({"theme", good, at("out"), "default=" + at("f0.icn")}), 2, "theme takes FILE.theme OUTDIR");
    expect_error(tool({"theme", good, at("out"), "--sizes", "24,300"}), 2, "--sizes needs whole numbers");
    expect_error(tool({"theme", good, at("out"), "--write-theme", good}), 2, "is an input file, which is never written over");
    expect_error(tool({"theme", "t", at("out"), "default=" + at("f0.icn"), "--write-theme", at("f0.icn")}), 2,
                 "is an input file");
    EXPECT_FALSE(fs::exists(at("out")));
}

// A command line with --write-theme writes the file it means; the theme built from that
// file is the same, byte for byte, and the file reads back as the same theme.
TEST_F(ThemeFile, TheFileOfACommandLineBuildsTheSameTheme) {
    write_frames(4);
    fs::create_directory(at("themes"));
    const Ran r = tool({"theme", "same", at("out1"), "wait=" + at("f0.icn") + "," + at("f1.icn") + "," + at("f2.icn") + "@7,8/120",
                        "default=" + at("f3.icn"), "text=" + at("f1.icn") + "@3,9", "--sizes", "24,48",
                        "--inherits", "Adwaita", "--write-theme", at("themes/same.theme")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<uint8_t> bytes = read_bytes(at("themes/same.theme"));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("\nname = same\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ninherits = Adwaita\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nsizes = 24 48\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nwindows-sizes = 24 48\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n[wait]\nfiles = ../f0.icn ../f1.icn ../f2.icn\nhotspot = 7,8\nms = 120\n"),
              std::string::npos) << text;

    const Ran again = tool({"theme", at("themes/same.theme"), at("out2")});
    ASSERT_EQ(again.status, 0) << again.err;
    for (const char* top : {"same", "same-windows"}) {
        SCOPED_TRACE(top);
        EXPECT_EQ(snapshot(fs::path(at("out2")) / top), snapshot(fs::path(at("out1")) / top));
    }

    pictarn_icon::ThemeSource read, reread;
    std::string error;
    ASSERT_TRUE(pictarn_icon::parse_theme_file(text, "same.theme", read, error)) << error;
    ASSERT_TRUE(pictarn_icon::parse_theme_file(pictarn_icon::theme_file_text(read), "again", reread, error)) << error;
    EXPECT_EQ(pictarn_icon::theme_file_text(reread), text);
    ASSERT_EQ(read.roles.size(), 3u);
    EXPECT_EQ(read.roles[0].files.size(), 3u);
    EXPECT_EQ(read.roles[0].ms, 120);
}

// Comments, blank lines, CRLF line ends, quoted names and spaces around '=' are read;
// without `inherits` a theme inherits Pictarn's (and Pictarn's own none); with sizes and
// no windows-sizes the Windows pages take the sizes too.
TEST_F(ThemeFile, WhatTheReaderTakes) {
    struct Case {
        std::string text;
        std::string inherits;
        std::vector<int> sizes, windows_sizes;
        std::vector<std::string> files;
        int line;  // of the section
    };
    const std::vector<Case> cases = {
        {"name = a\r\n# x = y\r\n\r\n  [wait]  \r\nfiles=one.icn  \"two words.icn\"\r\n", "Pictarn",
         pictarn_icon::kXcursorSizes, pictarn_icon::kCurSizes, {"one.icn", "two words.icn"}, 4},
        {"name = Pictarn\nsizes = 48 24 24\n[wait]\nfiles = w.icn\n", "", {24, 48}, {24, 48}, {"w.icn"}, 3},
        {"name = b\ninherits =\nsizes = 32\nwindows-sizes = 64 16\n[wait]\nfiles = w.icn\n", "", {32}, {16, 64},
         {"w.icn"}, 5},
        {"name = c\ninherits = DMZ-White,Adwaita\n[wait]\nfiles = w.icn\n", "DMZ-White,Adwaita",
         pictarn_icon::kXcursorSizes, pictarn_icon::kCurSizes, {"w.icn"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        pictarn_icon::ThemeSource theme;
        std::string error;
        ASSERT_TRUE(pictarn_icon::parse_theme_file(c.text, "x.theme", theme, error)) << error;
        EXPECT_EQ(theme.inherits, c.inherits);
        EXPECT_EQ(theme.sizes, c.sizes);
        EXPECT_EQ(theme.windows_sizes, c.windows_sizes);
        ASSERT_EQ(theme.roles.size(), 1u);
        EXPECT_EQ(theme.roles[0].files, c.files);
        EXPECT_EQ(theme.roles[0].line, c.line);
    }
}

// An animated role: every size of its X11 file holds each frame with its delay; on
// Windows an .ani, named by install.inf for its own pointer and for the one it stands in
// for.
TEST_F(ThemeFile, AnimatedRolesInXcursorFilesAndAni) {
    write_frames(4);
    write_text("a.theme",
               "name = anim\ninherits = \nsizes = 24 48\n\n[wait]\nfiles = f0.icn f1.icn f2.icn f3.icn\n"
               "hotspot = 7,7\nms = 120\n\n[default]\nfiles = f3.icn\n");
    const Ran r = tool({"theme", at("a.theme"), at("out")});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"wait", "watch", "progress", "left_ptr_watch"})
        for (const int size : {24, 48}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(size));
            XcursorImages* images = XcursorFilenameLoadImages((at("out/anim/cursors/") + name).c_str(), size);
            ASSERT_NE(images, nullptr);
            ASSERT_EQ(images->nimage, 4);
            for (int k = 0; k < 4; ++k) {
                const XcursorImage* image = images->images[k];
                EXPECT_EQ(image->size, static_cast<XcursorDim>(size));
                EXPECT_EQ(image->delay, 120u);
                EXPECT_EQ(image->xhot, static_cast<XcursorDim>(7 * size / 16));
                expect_image(rgba_of_argb(image->pixels, static_cast<size_t>(size) * size), frame_picture(k), size, false);
            }
            XcursorImagesDestroy(images);
        }
    const std::vector<uint8_t> ani = read_bytes(at("out/anim-windows/wait.ani"));
    ASSERT_GE(ani.size(), 12u);
    EXPECT_EQ(std::string(ani.begin(), ani.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(ani.begin() + 8, ani.begin() + 12), "ACON");
    EXPECT_FALSE(fs::exists(at("out/anim-windows/wait.cur")));
    const std::vector<uint8_t> inf = read_bytes(at("out/anim-windows/install.inf"));
    const std::string text(inf.begin(), inf.end());
    // Arrow, Help (default's stand-in), AppStarting and Wait both the .ani, then none.
    EXPECT_NE(text.find("\"%10%\\%CursorDir%\\default.cur,%10%\\%CursorDir%\\default.cur,"
                        "%10%\\%CursorDir%\\wait.ani,%10%\\%CursorDir%\\wait.ani,,"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\nwait.ani\r\n"), std::string::npos) << text;
}

// --sizes replaces the sizes of the X11 files and of the Windows pages alike.
TEST_F(ThemeFile, SizesGoToBothFolders) {
    write_frames(1);
    const Ran r = tool({"theme", "s", at("out"), "default=" + at("f0.icn") + "@2,3", "--size", "16", "--sizes", "40,24"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<CurPage> pages = cur_pages(read_bytes(at("out/s-windows/default.cur")));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].side, 16);
    EXPECT_EQ(pages[1].side, 24);
    EXPECT_EQ(pages[2].side, 40);
    XcursorImages* images = XcursorFilenameLoadAllImages(at("out/s/cursors/default").c_str());
    ASSERT_NE(images, nullptr);
    std::set<XcursorDim> sizes;
    for (int i = 0; i < images->nimage; ++i) sizes.insert(images->images[i]->size);
    EXPECT_EQ(sizes, (std::set<XcursorDim>{16, 24, 40}));
    XcursorImagesDestroy(images);
}

// From a theme file, the zip holds the theme file and its drawings as well: unpacked
// alone, it builds the same theme again.
TEST_F(ThemeFile, TheZipAloneBuildsTheThemeAgain) {
    if (!on_path("unzip")) GTEST_SKIP() << "needs unzip (Debian package unzip)";
    write_frames(3);
    fs::create_directories(at("src/more"));
    write_icn("src/more/f0.icn", frame_picture(2));  // the same name as another drawing
    write_text("src/z.theme", "name = z\n[wait]\nfiles = ../f0.icn ../f1.icn more/f0.icn\nms = 50\n"
                              "[pointer]\nfiles = ../f2.icn\nhotspot = 4,1\n");
    ASSERT_EQ(tool({"theme", at("src/z.theme"), at("out1"), "--zip"}).status, 0);
    ASSERT_EQ(run_program({"unzip", "-q", at("out1/z.zip"), "-d", at("unpacked")}).status, 0);
    std::set<std::string> tops;
    for (const auto& e : fs::directory_iterator(at("unpacked"))) tops.insert(e.path().filename());
    EXPECT_EQ(tops, (std::set<std::string>{"z", "z-windows", "z.theme", "z-drawings"}));
    const Ran r = tool({"theme", at("unpacked/z.theme"), at("out2")});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* top : {"z", "z-windows"}) {
        SCOPED_TRACE(top);
        EXPECT_EQ(snapshot(fs::path(at("out2")) / top), snapshot(fs::path(at("out1")) / top));
    }
}

}  // namespace

namespace {

using namespace icon_test;

class Preview : public ThemeFile {};

// The picture of a theme is the same from its file and from the folder built from it, a
// row a role; an X11 theme of any maker's is read from its folder.
TEST_F(Preview, TheSamePictureFromTheFileAndFromTheFolder) {
    REQUIRE_IMAGEMAGICK();
    write_frames(4);
    write_text("p.theme", "name = p\n[wait]\nfiles = f0.icn f1.icn f2.icn f3.icn\nhotspot = 7,7\n"
                          "[default]\nfiles = f3.icn\n[text]\nfiles = f2.icn\nhotspot = 7,8\n");
    ASSERT_EQ(tool({"theme", at("p.theme"), at("out")}).status, 0);
    const Ran file = tool({"preview", at("p.theme"), at("file.png")});
    ASSERT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(file.out + file.err, "");
    ASSERT_EQ(tool({"preview", at("out/p"), at("folder.png")}).status, 0);
    EXPECT_EQ(read_bytes(at("file.png")), read_bytes(at("folder.png")));
    // One more role, one more row; other sizes, another width.
    write_text("q.theme", "name = q\n[wait]\nfiles = f0.icn f1.icn f2.icn f3.icn\n[default]\nfiles = f3.icn\n"
                          "[text]\nfiles = f2.icn\n[pointer]\nfiles = f1.icn\n");
    ASSERT_EQ(tool({"preview", at("q.theme"), at("q.png")}).status, 0);
    const std::string p_size = magick_size(at("file.png")), q_size = magick_size(at("q.png"));
    const int p_w = std::stoi(p_size), p_h = std::stoi(p_size.substr(p_size.find('x') + 1));
    EXPECT_EQ(q_size, std::to_string(p_w) + "x" + std::to_string(p_h + 48 + 8));
    ASSERT_EQ(tool({"preview", at("q.theme"), at("q2.png"), "--sizes", "16,24"}).status, 0);
    EXPECT_LT(std::stoi(magick_size(at("q2.png"))), p_w);
    if (fs::is_directory("/usr/share/icons/Adwaita/cursors")) {
        const Ran adwaita = tool({"preview", "/usr/share/icons/Adwaita", at("adwaita.png")});
        EXPECT_EQ(adwaita.status, 0) << adwaita.err;
    }
}

TEST_F(Preview, Errors) {
    write_frames(1);
    fs::create_directories(at("empty/cursors"));
    fs::create_directories(at("bad/cursors"));
    std::ofstream(at("bad/cursors/default"), std::ios::binary) << "Xcur" << std::string(20, '\xff');
    const std::string theme = write_text("t.theme", "name = t\n[wait]\nfiles = f0.icn\nms = 5\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"preview", at("absent"), at("x.png")}, 1, "cannot read"},
        {{"preview", at("empty"), at("x.png")}, 1, "holds no pointer of a known name"},
        {{"preview", at("bad"), at("x.png")}, 1, "damaged Xcursor file"},
        {{"preview", theme, at("x.png")}, 1, theme + ":4: the frame time of wait"},
        {{"preview", at("empty"), at("x.png"), "--sizes", "24,32,48,64,80"}, 2, "up to 4 sizes"},
        {{"preview", at("empty"), at("x.png"), "--size", "128"}, 2, "of up to 96 pixels"},
        {{"preview", at("empty")}, 2, "preview takes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        expect_error(tool(c.args), c.status, c.says);
        EXPECT_FALSE(fs::exists(at("x.png")));
    }
}

// With SOURCE_DATE_EPOCH the zip is dated by it, in UTC, and is the same bytes when made
// again of the theme file and drawings it holds (as the web page's download is); without,
// it is dated now.
TEST_F(ThemeFile, WithSourceDateEpochTheZipMadeAgainOfItsOwnFilesIsTheSameBytes) {
    if (!on_path("unzip")) GTEST_SKIP() << "needs unzip (Debian package unzip)";
    write_frames(2);
    fs::create_directories(at("src"));
    write_text("src/d.theme", "name = d\n[wait]\nfiles = ../f0.icn ../f1.icn\nms = 50\n");
    // 2026-12-31 23:59:58 UTC: the day, the month and the hour all change with the zone.
    const std::map<std::string, std::string> epoch = {{"SOURCE_DATE_EPOCH", "1798761598"}, {"TZ", "Asia/Tokyo"}};
    const Ran made = run_program({"", "theme", at("src/d.theme"), at("out1"), "--zip"}, epoch);
    ASSERT_EQ(made.status, 0) << made.err;
    const std::vector<uint8_t> zip = read_bytes(at("out1/d.zip"));
    ASSERT_GT(zip.size(), 14u);
    const uint32_t dos = static_cast<uint32_t>(zip[10] | zip[11] << 8 | zip[12] << 16 | zip[13] << 24);
    EXPECT_EQ(dos, (46u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u));
    ASSERT_EQ(run_program({"unzip", "-q", at("out1/d.zip"), "-d", at("unpacked")}).status, 0);
    ASSERT_EQ(run_program({"", "theme", at("unpacked/d.theme"), at("out2"), "--zip"}, epoch).status, 0);
    EXPECT_EQ(read_bytes(at("out2/d.zip")), zip);
    ASSERT_EQ(run_program({"", "theme", at("src/d.theme"), at("out3"), "--zip"}, {{"SOURCE_DATE_EPOCH", ""}}).status, 0);
    EXPECT_NE(read_bytes(at("out3/d.zip")), zip);
}

}  // namespace
