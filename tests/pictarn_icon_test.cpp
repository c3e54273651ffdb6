// pictarn-icon, run as a program on icon files written here with write_icon_record; its
// outputs are read back by readers we did not write (ImageMagick, libXcursor) wherever
// one exists, and the writing of outputs is checked through binfile's fault seam.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "binfile.h"
#include "icon_record.h"
#include "icon_tool.h"

// Last: the X11 headers define None and Bool, names gtest uses too.
#include <X11/Xcursor/Xcursor.h>
#undef None
#undef Bool

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The 16 colours as the editor's documentation lists them.
constexpr uint8_t kColours[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

struct Picture {
    int16_t cells[16][16];
};

int low4(int16_t v) { return static_cast<uint16_t>(v) & 15; }

Picture make(int (*cell)(int x, int y)) {
    Picture p{};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) p.cells[y][x] = static_cast<int16_t>(cell(x, y));
    return p;
}

// Every colour, the lower left half of the grid empty: neither symmetric under a
// transposition nor under a flip, so that a mixed-up row order shows. A few stored values
// lie outside 0..15 and count by their low four bits.
Picture mixed() {
    Picture p = make([](int x, int y) { return x >= y ? (x + 2 * y) % 16 : 0; });
    p.cells[0][0] = 0x7FF0;  // 0
    p.cells[15][0] = 16;     // 0
    p.cells[14][1] = -3;     // 13
    p.cells[3][9] = -32768;  // 0
    return p;
}

// An arrow head in colours 10 and 13 only, on transparent.
Picture arrow() {
    return make([](int x, int y) { return x <= y && y < 12 ? (x == 0 || x == y ? 13 : 10) : 0; });
}

// Stored values outside 0..15, which count by their low four bits.
Picture out_of_range() {
    return make([](int x, int y) { return (x * 37 + y * 1009) % 65536 - 32768; });
}

Picture empty() { return Picture{}; }

std::vector<uint8_t> read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}

bool on_path(const char* program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

bool have_imagemagick() { return on_path("convert") && on_path("identify"); }

#define REQUIRE_IMAGEMAGICK()                                                                     \
    do {                                                                                          \
        if (!have_imagemagick())                                                                  \
            GTEST_SKIP() << "ImageMagick's convert and identify are not on PATH (Debian package " \
                            "imagemagick)";                                                       \
    } while (false)

struct Ran {
    int status = -1;
    std::string out, err;
};

class PictarnIcon : public testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        std::string pattern = testing::TempDir() + "pictarn-icon-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        binfile::faults = {};
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string at(const std::string& name) const { return (dir / name).string(); }

    std::string write_icn(const std::string& name, const Picture& p) {
        const std::string path = at(name);
        binfile::File* f = binfile::create(path.c_str());
        EXPECT_NE(f, nullptr);
        if (!f) return path;
        EXPECT_TRUE(write_icon_record(f, p.cells));
        EXPECT_TRUE(binfile::close(f));
        return path;
    }

    Picture read_icn(const std::string& path) {
        Picture p{};
        binfile::File* f = binfile::open_read(path.c_str());
        EXPECT_NE(f, nullptr) << path;
        if (!f) return p;
        EXPECT_EQ(read_icon_record(f, p.cells), 1) << path;
        binfile::close(f);
        return p;
    }

    std::string write_png(const std::string& name, const std::vector<uint8_t>& rgba, int side) {
        std::string error;
        const std::vector<uint8_t> png = pictarn_icon::encode_png(rgba.data(), side, side, error);
        EXPECT_FALSE(png.empty()) << error;
        std::ofstream(at(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        return at(name);
    }

    // Runs a program (the tool itself when argv[0] is empty) with standard output and
    // error going to files, which are read back.
    Ran run_program(std::vector<std::string> argv) {
        if (argv[0].empty()) argv[0] = PICTARN_ICON_BIN;
        const std::string out = at(".stdout"), err = at(".stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        pid_t pid;
        Ran r;
        const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0) << "cannot start " << argv[0];
        if (rc != 0) return r;
        int status = 0;
        ::waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        const std::vector<uint8_t> o = read_bytes(out), e = read_bytes(err);
        r.out.assign(o.begin(), o.end());
        r.err.assign(e.begin(), e.end());
        fs::remove(out);
        fs::remove(err);
        return r;
    }

    Ran tool(std::vector<std::string> args) {
        args.insert(args.begin(), "");
        return run_program(args);
    }

    // RGBA 8-bit pixels of an image file as ImageMagick reads them.
    std::vector<uint8_t> magick_rgba(const std::string& image) {
        const Ran r = run_program({"convert", image, "-depth", "8", "rgba:-"});
        EXPECT_EQ(r.status, 0) << r.err;
        return {r.out.begin(), r.out.end()};
    }

    std::string magick_size(const std::string& image) {
        return run_program({"identify", "-format", "%wx%h", image}).out;
    }

    // Entries of the test's folder that look like a new file left behind.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.path().filename().string().rfind(".pictarn-", 0) == 0) found.push_back(e.path());
        return found;
    }
};

// RGBA the picture should show as at pixel (x, y) of a copy scaled by `scale`: its colour,
// or with `white` the pointer Apply makes; 0 cells transparent.
std::array<uint8_t, 4> expected_pixel(const Picture& p, int x, int y, int scale, bool white) {
    const int c = low4(p.cells[y / scale][x / scale]);
    if (c == 0) return {0, 0, 0, 0};
    const uint8_t* rgb = kColours[white ? 15 : c];
    return {rgb[0], rgb[1], rgb[2], 255};
}

void expect_image(const std::vector<uint8_t>& rgba, const Picture& p, int scale, bool white) {
    const int side = 16 * scale;
    ASSERT_EQ(rgba.size(), static_cast<size_t>(side * side * 4));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const std::array<uint8_t, 4> want = expected_pixel(p, x, y, scale, white);
            const uint8_t* got = &rgba[(static_cast<size_t>(y) * side + x) * 4];
            if (want[3] == 0) {
                ASSERT_EQ(got[3], 0) << "pixel " << x << "," << y;  // its colour does not matter
            } else {
                ASSERT_EQ(std::vector<uint8_t>(got, got + 4),
                          std::vector<uint8_t>(want.begin(), want.end()))
                    << "pixel " << x << "," << y;
            }
        }
}

TEST_F(PictarnIcon, PngRoundTripGivesTheSameRecord) {
    const std::map<std::string, Picture> pictures = {{"mixed", mixed()},
                                                     {"arrow", arrow()},
                                                     {"out_of_range", out_of_range()},
                                                     {"empty", empty()}};
    for (const auto& [name, picture] : pictures) {
        SCOPED_TRACE(name);
        const std::string icn = write_icn(name + ".icn", picture);
        ASSERT_EQ(tool({"to-png", icn, at(name + ".png")}).status, 0);
        const Ran r = tool({"from-png", at(name + ".png"), at(name + ".back.icn")});
        ASSERT_EQ(r.status, 0) << r.err;
        const Picture back = read_icn(at(name + ".back.icn"));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(back.cells[y][x], low4(picture.cells[y][x])) << "cell " << x << "," << y;
    }
}

TEST_F(PictarnIcon, PngReadByImageMagick) {
    REQUIRE_IMAGEMAGICK();
    const Picture p = mixed();
    const std::string icn = write_icn("m.icn", p);
    for (const int scale : {1, 3, 64}) {
        SCOPED_TRACE(scale);
        const std::string png = at("m" + std::to_string(scale) + ".png");
        std::vector<std::string> args = {"to-png", icn, png};
        if (scale != 1) args.insert(args.end(), {"--scale", std::to_string(scale)});
        ASSERT_EQ(tool(args).status, 0);
        EXPECT_EQ(magick_size(png), std::to_string(16 * scale) + "x" + std::to_string(16 * scale));
        expect_image(magick_rgba(png), p, scale, false);
    }
}

TEST_F(PictarnIcon, FromPngReadsEveryColourTypeAndDepth) {
    REQUIRE_IMAGEMAGICK();
    // ImageMagick writes each kind of PNG: one colour all over, another at pixel (3, 2).
    struct Case {
        const char* kind;
        const char* all_over;
        int all_over_is;
        const char* at_3_2;
        int at_3_2_is;
        std::vector<std::string> how;  // ending in the output format
    };
    const std::vector<std::string> grey16 = {"-define", "png:color-type=0", "-define",
                                             "png:bit-depth=16", "png:"};
    const std::vector<std::string> grey_alpha8 = {"-define", "png:color-type=4", "-define",
                                                  "png:bit-depth=8", "png:"};
    const std::vector<Case> cases = {
        {"grey 1 bit", "white", 15, "black", 0, {"-type", "Bilevel", "png:"}},
        {"grey 2 bit", "#AAAAAA", 7, "#555555", 8, {"-type", "Grayscale", "png:"}},
        {"grey 16 bit", "#AAAAAA", 7, "#FFFFFF", 15, grey16},
        {"grey with tRNS", "none", 0, "#555555", 8, {"-type", "GrayscaleAlpha", "png:"}},
        {"grey and alpha", "none", 0, "#555555", 8, grey_alpha8},
        {"palette", "#FF55FF", 13, "#55FF55", 10, {"png8:"}},
        {"palette with tRNS", "none", 0, "#FF5555", 12, {"png8:"}},
        {"RGB 8 bit", "#00AAAA", 3, "#FFFF55", 14, {"png24:"}},
        {"RGB 16 bit", "#5555FF", 9, "#AA5500", 6, {"png48:"}},
        {"RGBA 16 bit", "none", 0, "#55FF55", 10, {"png64:"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string png = at("k" + std::to_string(n++) + ".png");
        std::vector<std::string> args = {
            "convert", "-size",  "16x16", std::string("xc:") + c.all_over,
            "-fill",   c.at_3_2, "-draw", "point 3,2"};
        args.insert(args.end(), c.how.begin(), c.how.end() - 1);
        args.push_back(c.how.back() + png);
        ASSERT_EQ(run_program(args).status, 0);
        const Ran r = tool({"from-png", png, png + ".icn"});
        ASSERT_EQ(r.status, 0) << r.err;
        const Picture back = read_icn(png + ".icn");
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(back.cells[y][x], x == 3 && y == 2 ? c.at_3_2_is : c.all_over_is)
                    << x << "," << y;
    }
}

TEST_F(PictarnIcon, FromPngRefusesOrMapsColoursOutsideThePalette) {
    std::vector<uint8_t> rgba(16 * 16 * 4, 0);  // transparent, with colour 0's black
    auto put = [&](int x, int y, std::array<uint8_t, 4> v) {
        std::copy(v.begin(), v.end(), &rgba[(y * 16 + x) * 4]);
    };
    struct Pixel {
        int x, y;
        std::array<uint8_t, 4> rgba;
        int nearest;
    };
    const std::vector<Pixel> pixels = {
        {0, 0, {85, 255, 85, 255}, 10},  // exact
        {1, 0, {160, 10, 10, 255}, 4},   // the first pixel off the palette, row by row
        {0, 1, {90, 90, 250, 255}, 9},
        {2, 0, {0, 170, 85, 255}, 2},     // as near to 2 as to 3: the lower wins
        {3, 0, {255, 255, 255, 127}, 0},  // mostly transparent
        {4, 0, {255, 255, 255, 128}, 15},
        {5, 0, {10, 10, 10, 255}, 0},  // nearest to black, which is colour 0
        {6, 0, {0, 0, 0, 255}, 0},     // opaque black is colour 0 as it stands
        {7, 0, {255, 85, 255, 255}, 13},
    };
    for (const Pixel& p : pixels) put(p.x, p.y, p.rgba);
    const std::string png = write_png("off.png", rgba, 16);

    const Ran refused = tool({"from-png", png, at("strict.icn")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err.rfind("pictarn-icon: ", 0), 0u) << refused.err;
    EXPECT_NE(refused.err.find("pixel (1, 0)"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(at("strict.icn")));

    const Ran mapped = tool({"from-png", png, at("near.icn"), "--nearest"});
    ASSERT_EQ(mapped.status, 0) << mapped.err;
    const Picture back = read_icn(at("near.icn"));
    for (const Pixel& p : pixels) EXPECT_EQ(back.cells[p.y][p.x], p.nearest) << p.x << "," << p.y;
    EXPECT_EQ(back.cells[15][15], 0);
}

TEST_F(PictarnIcon, CurFileLayout) {
    const std::string icn = write_icn("m.icn", mixed());
    struct Case {
        std::vector<std::string> options;
        size_t bytes;
        int colours, bits, hot_x, hot_y;
    };
    const std::vector<Case> cases = {
        {{}, 198, 2, 1, 5, 0},
        {{"--hotspot", "15,15"}, 198, 2, 1, 15, 15},
        {{"--colour", "--hotspot=0,7"}, 318, 16, 4, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes, hot spot " + std::to_string(c.hot_x) + "," +
                     std::to_string(c.hot_y));
        std::vector<std::string> args = {"to-cur", icn, at("x.cur")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Ran r = tool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<uint8_t> b = read_bytes(at("x.cur"));
        ASSERT_EQ(b.size(), c.bytes);
        EXPECT_EQ(le16(b, 0), 0u);
        EXPECT_EQ(le16(b, 2), 2u);  // a cursor
        EXPECT_EQ(le16(b, 4), 1u);
        EXPECT_EQ(b[6], 16);
        EXPECT_EQ(b[7], 16);
        EXPECT_EQ(b[8], c.colours);
        EXPECT_EQ(le16(b, 10), static_cast<uint32_t>(c.hot_x));
        EXPECT_EQ(le16(b, 12), static_cast<uint32_t>(c.hot_y));
        EXPECT_EQ(le32(b, 14), c.bytes - 22);
        EXPECT_EQ(le32(b, 18), 22u);
        EXPECT_EQ(le32(b, 22), 40u);
        EXPECT_EQ(le32(b, 26), 16u);
        EXPECT_EQ(le32(b, 30), 32u);  // colour bitmap and mask
        EXPECT_EQ(le16(b, 36), static_cast<uint32_t>(c.bits));
        EXPECT_EQ(le32(b, 38), 0u);
    }
}

TEST_F(PictarnIcon, CurReadByImageMagick) {
    REQUIRE_IMAGEMAGICK();
    const Picture p = mixed();
    const std::string icn = write_icn("m.icn", p);
    for (const bool colour : {false, true}) {
        SCOPED_TRACE(colour);
        const std::string cur = at(colour ? "c.cur" : "w.cur");
        std::vector<std::string> args = {"to-cur", icn, cur};
        if (colour) args.push_back("--colour");
        ASSERT_EQ(tool(args).status, 0);
        EXPECT_EQ(magick_size(cur), "16x16");
        expect_image(magick_rgba(cur + "[0]"), p, 1, !colour);
    }
}

TEST_F(PictarnIcon, XcursorReadBackByLibXcursor) {
    const Picture p = mixed();
    const std::string icn = write_icn("m.icn", p);
    for (const int size : {16, 32, 48, 64})
        for (const bool colour : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (colour ? " colour" : " white"));
            const std::string out = at("cursor" + std::to_string(size) + (colour ? "c" : "w"));
            std::vector<std::string> args = {"to-xcursor", icn, out, "--hotspot", "3,9"};
            if (size != 16) args.insert(args.end(), {"--size", std::to_string(size)});
            if (colour) args.push_back("--colour");
            const Ran r = tool(args);
            ASSERT_EQ(r.status, 0) << r.err;
            if (size == 16) {
                EXPECT_EQ(fs::file_size(out), 1088u);
            }
            XcursorImage* image = XcursorFilenameLoadImage(out.c_str(), size);
            ASSERT_NE(image, nullptr);
            const int scale = size / 16;
            EXPECT_EQ(image->width, static_cast<XcursorDim>(size));
            EXPECT_EQ(image->height, static_cast<XcursorDim>(size));
            EXPECT_EQ(image->size, static_cast<XcursorDim>(size));
            EXPECT_EQ(image->xhot, static_cast<XcursorDim>(3 * scale));
            EXPECT_EQ(image->yhot, static_cast<XcursorDim>(9 * scale));
            std::vector<uint8_t> rgba;
            for (int i = 0; i < size * size; ++i) {
                const uint32_t argb = image->pixels[i];
                rgba.insert(rgba.end(),
                            {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                             static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)});
                if (argb >> 24 == 0) {
                    EXPECT_EQ(argb, 0u) << "premultiplied transparent pixel " << i;
                }
            }
            XcursorImageDestroy(image);
            expect_image(rgba, p, scale, !colour);
        }
}

TEST_F(PictarnIcon, XcursorDefaultHotSpotIsApplys) {
    const std::string icn = write_icn("a.icn", arrow());
    ASSERT_EQ(tool({"to-xcursor", icn, at("a"), "--size", "48"}).status, 0);
    XcursorImage* image = XcursorFilenameLoadImage(at("a").c_str(), 48);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->xhot, 15u);
    EXPECT_EQ(image->yhot, 0u);
    XcursorImageDestroy(image);
}

TEST_F(PictarnIcon, ErrorsSayOneLineAndLeaveNoOutput) {
    const std::string good = write_icn("good.icn", mixed());
    std::ofstream(at("short.icn"), std::ios::binary) << std::string(100, '\x01');
    const std::string wide = write_png("wide.png", std::vector<uint8_t>(32 * 32 * 4, 0), 32);
    std::vector<uint8_t> grey(16 * 16 * 4, 128);
    const std::string off = write_png("off.png", grey, 16);
    std::vector<uint8_t> semi(16 * 16 * 4);
    for (size_t i = 0; i < semi.size(); i += 4) semi[i] = 170, semi[i + 3] = 255;
    semi[(2 * 16 + 7) * 4 + 3] = 254;  // colour 4, all but opaque, at (7, 2)
    const std::string nearly = write_png("semi.png", semi, 16);
    fs::create_directory(at("outdir"));
    const std::string out = at("out.x");

    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"to-png", at("absent.icn"), out}, 1, "cannot read"},
        {{"show", at("absent.icn")}, 1, "cannot read"},
        {{"show", dir.string()}, 1, "directory"},
        {{"to-cur", at("short.icn"), out}, 1, "short record"},
        {{"to-xcursor", at("short.icn"), out}, 1, "short record"},
        {{"from-png", wide, out}, 1, "32 x 32"},
        {{"from-png", off, out}, 1, "pixel (0, 0)"},
        {{"from-png", nearly, out}, 1, "pixel (7, 2)"},
        {{"from-png", good, out}, 1, "not a PNG"},
        {{"from-png", at("absent.png"), out}, 1, "cannot read"},
        {{"to-cur", good, at("no/such/dir/x.cur")}, 1, "cannot create"},
        {{"to-png", good, at("outdir")}, 1, "cannot write"},
        {{"to-xcursor", good, at("outdir")}, 1, "cannot write"},
        {{"to-cur", good, out, "--hotspot", "16,0"}, 2, "--hotspot"},
        {{"to-cur", good, out, "--hotspot", "5"}, 2, "--hotspot"},
        {{"to-xcursor", good, out, "--hotspot", "-1,2"}, 2, "--hotspot"},
        {{"to-cur", good, out, "--hotspot", "a,b"}, 2, "--hotspot"},
        {{"to-png", good, out, "--scale", "0"}, 2, "--scale"},
        {{"to-png", good, out, "--scale", "65"}, 2, "--scale"},
        {{"to-png", good, out, "--scale", "2x"}, 2, "--scale"},
        {{"to-png", good, out, "--scale"}, 2, "needs a value"},
        {{"to-xcursor", good, out, "--size", "24"}, 2, "--size"},
        {{"to-xcursor", good, out, "--size", "128"}, 2, "--size"},
        {{"to-png", good, out, "--colour"}, 2, "unknown option"},
        {{"to-cur", good, out, "--nearest"}, 2, "unknown option"},
        {{"to-cur", good, out, "--colour=yes"}, 2, "takes no value"},
        {{"to-png", good}, 2, "to-png takes"},
        {{"show", good, out}, 2, "show takes"},
        {{"to-gif", good, out}, 2, "unknown command"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const Ran r = tool(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("pictarn-icon: ", 0), 0u) << r.err;
        // One line of its own; after a wrong command line, the short usage.
        const std::string usage =
            c.status == 2 ? "Usage: pictarn-icon COMMAND ARGUMENTS... (pictarn-icon --help lists them)\n" : "";
        ASSERT_GE(r.err.size(), usage.size()) << r.err;
        EXPECT_EQ(r.err.substr(r.err.size() - usage.size()), usage) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end() - static_cast<long>(usage.size()), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_TRUE(fs::is_directory(at("outdir")));
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

TEST_F(PictarnIcon, InputIsNeverWrittenOver) {
    const std::string icn = write_icn("in.icn", mixed());
    ASSERT_EQ(tool({"to-png", icn, at("in.png")}).status, 0);
    fs::create_directory(at("sub"));
    fs::create_hard_link(icn, at("hard.icn"));
    fs::create_symlink(icn, at("link.icn"));
    const std::vector<uint8_t> icn_bytes = read_bytes(icn), png_bytes = read_bytes(at("in.png"));

    const std::vector<std::vector<std::string>> cases = {
        {"to-png", icn, icn},
        {"to-cur", icn, at("sub/../in.icn")},
        {"to-xcursor", icn, at("hard.icn")},
        {"to-cur", icn, at("link.icn"), "--colour"},
        {"from-png", at("in.png"), at("in.png")},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[2]);
        const Ran r = tool(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("input file"), std::string::npos) << r.err;
        EXPECT_EQ(read_bytes(icn), icn_bytes);
        EXPECT_EQ(read_bytes(at("in.png")), png_bytes);
        EXPECT_TRUE(fs::is_symlink(at("link.icn")));
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

TEST_F(PictarnIcon, FailedWriteLeavesTheOldFileAndNoNewOne) {
    const std::string target = at("target");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    std::ofstream(target, std::ios::binary) << "old";
    icon_record record{};
    struct Case {
        const char* name;
        int binfile::Faults::*counter;
    };
    const Case cases[] = {{"create", &binfile::Faults::create},
                          {"write", &binfile::Faults::write},
                          {"close", &binfile::Faults::close},
                          {"replace", &binfile::Faults::replace}};
    for (const Case& c : cases)
        for (const bool icn : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (icn ? " icn" : " bytes"));
            binfile::faults = {};
            binfile::faults.*c.counter = 1;
            std::string error;
            const bool ok =
                icn ? pictarn_icon::write_icn_whole(target, record, error)
                    : pictarn_icon::write_whole(target, std::vector<uint8_t>(5000, 7), error);
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(target), std::string::npos) << error;
            EXPECT_EQ(read_bytes(target), old);
            EXPECT_EQ(leftovers(), std::vector<std::string>{});
        }
    binfile::faults = {};
    std::string error;
    ASSERT_TRUE(pictarn_icon::write_whole(target, {1, 2, 3, 4}, error)) << error;
    EXPECT_EQ(read_bytes(target), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(PictarnIcon, ShowIntoAPipeIsPlainCharacters) {
    Picture p = mixed();
    p.cells[0][1] = 16;      // low four bits 0
    p.cells[0][2] = -1;      // 15
    p.cells[0][3] = 0x7FFA;  // 10
    const std::string icn = write_icn("s.icn", p);
    const Ran r = tool({"show", icn});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string want;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int c = low4(p.cells[y][x]);
            want += c == 0 ? std::string("..") : std::string(2, "0123456789ABCDEF"[c]);
        }
        want += '\n';
    }
    EXPECT_EQ(r.out, want);
    EXPECT_EQ(r.out.substr(0, 8), "....FFAA");
    EXPECT_EQ(r.err, "");
}

TEST_F(PictarnIcon, ShowOnATerminalUsesColours) {
    const Picture p = mixed();
    const std::string icn = write_icn("s.icn", p);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execl(PICTARN_ICON_BIN, PICTARN_ICON_BIN, "show", icn.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());

    // Each cell: ".." for 0, else an escape sequence, two characters and a reset. The
    // sequences tell the 15 drawn colours apart.
    std::map<int, std::string> code_of;
    std::istringstream lines(text);
    std::string line;
    int y = 0;
    for (; std::getline(lines, line) && y < 16; ++y) {
        size_t i = 0;
        for (int x = 0; x < 16; ++x) {
            const int c = low4(p.cells[y][x]);
            if (c == 0) {
                ASSERT_EQ(line.substr(i, 2), "..") << "cell " << x << "," << y;
                i += 2;
                continue;
            }
            ASSERT_EQ(line.compare(i, 2, "\x1b["), 0) << "cell " << x << "," << y << ": " << line;
            const size_t m = line.find('m', i);
            ASSERT_NE(m, std::string::npos);
            const std::string code = line.substr(i, m + 1 - i);
            ASSERT_EQ(line.substr(m + 1, 6), "  \x1b[0m");
            if (code_of.count(c)) {
                EXPECT_EQ(code_of[c], code) << "colour " << c;
            }
            code_of[c] = code;
            i = m + 7;
        }
        EXPECT_EQ(i, line.size());
    }
    EXPECT_EQ(y, 16);
    std::set<std::string> distinct;
    for (const auto& [c, code] : code_of) distinct.insert(code);
    EXPECT_EQ(code_of.size(), 15u);
    EXPECT_EQ(distinct.size(), 15u);
}

TEST_F(PictarnIcon, UsageText) {
    const Ran none = tool({});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("Usage: pictarn-icon"), std::string::npos);
    const Ran help = tool({"to-png", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const char* word :
         {"show", "to-png", "from-png", "to-cur", "to-xcursor", "--nearest", "\"..\""})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

// The sample pointer designs: 16 lines of 16 hex digits after '#' comment lines.
std::vector<fs::path> sample_designs() {
    std::vector<fs::path> found;
    const fs::path samples = fs::path(PICTARN_ROOT) / "data/icons/samples";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(samples, ec))
        if (e.path().extension() == ".txt") found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
}

bool parse_design(const fs::path& file, Picture& p) {
    std::ifstream in(file);
    int y = 0;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (y == 16 || line.size() != 16) return false;
        for (int x = 0; x < 16; ++x) {
            const char ch = line[static_cast<size_t>(x)];
            if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
            p.cells[y][x] = static_cast<int16_t>(std::stoi(std::string(1, ch), nullptr, 16));
        }
        ++y;
    }
    return y == 16;
}

TEST_F(PictarnIcon, SampleDesignsConvert) {
    const std::vector<fs::path> designs = sample_designs();
    if (designs.empty()) GTEST_SKIP() << "no sample designs in data/icons/samples";
    for (const fs::path& design : designs) {
        SCOPED_TRACE(design.filename().string());
        Picture p{};
        ASSERT_TRUE(parse_design(design, p));
        const std::string name = design.stem().string();
        const std::string icn = write_icn(name + ".icn", p);
        const Ran png = tool({"to-png", icn, at(name + ".png"), "--scale", "4"});
        ASSERT_EQ(png.status, 0) << png.err;
        const Ran cur = tool({"to-cur", icn, at(name + ".cur")});
        ASSERT_EQ(cur.status, 0) << cur.err;
        EXPECT_EQ(fs::file_size(at(name + ".cur")), 198u);
        const Ran xcur = tool({"to-xcursor", icn, at(name), "--colour", "--size", "32"});
        ASSERT_EQ(xcur.status, 0) << xcur.err;
        XcursorImage* image = XcursorFilenameLoadImage(at(name).c_str(), 32);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->xhot, 10u);
        EXPECT_EQ(image->yhot, 0u);
        std::vector<uint8_t> rgba;
        for (int i = 0; i < 32 * 32; ++i) {
            const uint32_t v = image->pixels[i];
            rgba.insert(rgba.end(), {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                                     static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 24)});
        }
        XcursorImageDestroy(image);
        expect_image(rgba, p, 2, false);
        if (have_imagemagick()) expect_image(magick_rgba(at(name + ".png")), p, 4, false);
    }
}

}  // namespace
