// What the tests of pictarn-icon share: test pictures, running programs, reading files
// back, and the pixels a picture should show at any size.
#pragma once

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

#include "child_process.h"
#include "platform/binfile.h"
#include "records/icon_record.h"
#include "pointers/pointer_files.h"

// Last: the X11 headers define None and Bool, names gtest uses too.
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#undef None
#undef Bool


namespace icon_test {

namespace fs = std::filesystem;


// The 16 colours as the editor's documentation lists them.
inline constexpr uint8_t kColours[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

struct Picture {
    int16_t cells[16][16];
};

inline int low4(int16_t v) { return static_cast<uint16_t>(v) & 15; }

inline Picture make(int (*cell)(int x, int y)) {
    Picture p{};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) p.cells[y][x] = static_cast<int16_t>(cell(x, y));
    return p;
}

// Every colour, the lower left half of the grid empty: neither symmetric under a
// transposition nor under a flip, so that a mixed-up row order shows. A few stored values
// lie outside 0..15 and count by their low four bits.
inline Picture mixed() {
    Picture p = make([](int x, int y) { return x >= y ? (x + 2 * y) % 16 : 0; });
    p.cells[0][0] = 0x7FF0;  // 0
    p.cells[15][0] = 16;     // 0
    p.cells[14][1] = -3;     // 13
    p.cells[3][9] = -32768;  // 0
    return p;
}

// An arrow head in colours 10 and 13 only, on transparent.
inline Picture arrow() {
    return make([](int x, int y) { return x <= y && y < 12 ? (x == 0 || x == y ? 13 : 10) : 0; });
}

// Stored values outside 0..15, which count by their low four bits.
inline Picture out_of_range() {
    return make([](int x, int y) { return (x * 37 + y * 1009) % 65536 - 32768; });
}

inline Picture empty() { return Picture{}; }

inline std::vector<uint8_t> read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
inline uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}

inline bool on_path(const char* program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

inline bool have_imagemagick() { return on_path("convert") && on_path("identify"); }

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

// A failed run: the status, nothing on standard output, and one line "pictarn-icon: ..."
// on standard error that says `says`; after an unknown option, the short usage.
inline void expect_error(const Ran& r, int status, const std::string& says) {
    EXPECT_EQ(r.status, status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("pictarn-icon: ", 0), 0u) << r.err;
    const std::string usage = says == "unknown option"
                                  ? "Usage: pictarn-icon COMMAND ARGUMENTS... (pictarn-icon --help lists them)\n"
                                  : "";
    ASSERT_GE(r.err.size(), usage.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - usage.size()), usage) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end() - static_cast<long>(usage.size()), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
}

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
    // error going to files, which are read back; `env` adds to the environment or
    // replaces variables in it.
    Ran run_program(std::vector<std::string> argv,
                    const std::map<std::string, std::string>& env = {}) {
        if (argv[0].empty()) argv[0] = PICTARN_ICON_BIN;
        const std::string out = at(".stdout"), err = at(".stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        CStrings args(argv), envp(environment_with(env));
        pid_t pid;
        Ran r;
        const int rc = posix_spawnp(&pid, args.data()[0], &actions, nullptr, args.data(), envp.data());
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

// A file's bytes, short enough for a failure message to show.
inline std::string digest(const std::string& bytes) {
    return "file:" + std::to_string(bytes.size()) + " bytes, hash " +
           std::to_string(std::hash<std::string>{}(bytes));
}

// Everything under a folder: for each path inside it, "file:" and a digest of the bytes,
// "link:" and the link's target, or "folder".
inline std::map<std::string, std::string> snapshot(const fs::path& top) {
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

// The cell that pixel p of an image of `side` pixels lies in, side from 16 to 256: the
// cells are side / 16 pixels wide, rounded down or up, cell i starting at i * side / 16
// rounded down.
inline int cell_at(int p, int side) { return (16 * p + 15) / side; }

// RGBA the picture should show as at pixel (x, y) of a copy of `side` pixels: its colour,
// or with `white` the pointer Apply makes; 0 cells transparent.
inline std::array<uint8_t, 4> expected_pixel(const Picture& p, int x, int y, int side, bool white) {
    const int c = low4(p.cells[cell_at(y, side)][cell_at(x, side)]);
    if (c == 0) return {0, 0, 0, 0};
    const uint8_t* rgb = kColours[white ? 15 : c];
    return {rgb[0], rgb[1], rgb[2], 255};
}

// RGBA pixels against the picture at `side` pixels; the colour of a transparent pixel
// does not matter.
inline void expect_image(const std::vector<uint8_t>& rgba, const Picture& p, int side, bool white) {
    ASSERT_EQ(rgba.size(), static_cast<size_t>(side * side * 4));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const std::array<uint8_t, 4> want = expected_pixel(p, x, y, side, white);
            const uint8_t* got = &rgba[(static_cast<size_t>(y) * side + x) * 4];
            if (want[3] == 0) {
                ASSERT_EQ(got[3], 0) << "pixel " << x << "," << y << " of " << side;
            } else {
                ASSERT_EQ(std::vector<uint8_t>(got, got + 4),
                          std::vector<uint8_t>(want.begin(), want.end()))
                    << "pixel " << x << "," << y << " of " << side;
            }
        }
}

// Premultiplied ARGB (libXcursor's, XFixes') as RGBA bytes; a transparent pixel must be 0.
template <typename Pixel>
std::vector<uint8_t> rgba_of_argb(const Pixel* argb, size_t n) {
    std::vector<uint8_t> rgba;
    rgba.reserve(n * 4);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t v = static_cast<uint32_t>(argb[i]);
        rgba.insert(rgba.end(), {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                                 static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 24)});
        if (v >> 24 == 0) {
            EXPECT_EQ(v, 0u) << "premultiplied transparent pixel " << i;
        }
    }
    return rgba;
}

// The one image that libXcursor loaded for `size`: square at that size, of that nominal
// size, the hot spot at the top left of the cell `hot`, shown at once (no delay), and the
// picture's pixels at that size (white where drawn when `white`).
inline void expect_xcursor_image(const XcursorImages* images, int size, std::array<int, 2> hot,
                                 const Picture& p, bool white) {
    ASSERT_NE(images, nullptr);
    ASSERT_EQ(images->nimage, 1);
    const XcursorImage* image = images->images[0];
    const auto side = static_cast<XcursorDim>(size);
    EXPECT_EQ(image->size, side);
    ASSERT_EQ(image->width, side);
    ASSERT_EQ(image->height, side);
    EXPECT_EQ(image->xhot, static_cast<XcursorDim>(hot[0] * size / 16));
    EXPECT_EQ(image->yhot, static_cast<XcursorDim>(hot[1] * size / 16));
    EXPECT_EQ(image->delay, 0u);
    expect_image(rgba_of_argb(image->pixels, static_cast<size_t>(size) * size), p, size, white);
}

// A page of a .cur file as its directory entry and its BITMAPINFOHEADER give it.
struct CurPage {
    int side, colours, hot_x, hot_y, bits;
    uint32_t bytes, offset;
};

inline std::vector<CurPage> cur_pages(const std::vector<uint8_t>& b) {
    std::vector<CurPage> pages;
    EXPECT_GE(b.size(), 6u);
    if (b.size() < 6) return pages;
    EXPECT_EQ(le16(b, 0), 0u);
    EXPECT_EQ(le16(b, 2), 2u);  // a cursor
    for (uint32_t i = 0; i < le16(b, 4); ++i) {
        const size_t e = 6 + 16 * i;
        CurPage p{b[e] == 0 ? 256 : b[e],  b[e + 2], static_cast<int>(le16(b, e + 4)),
                  static_cast<int>(le16(b, e + 6)), 0, le32(b, e + 8), le32(b, e + 12)};
        EXPECT_EQ(b[e + 1], b[e]) << "page " << i << " is not square";
        EXPECT_LE(size_t{p.offset} + p.bytes, b.size());
        if (size_t{p.offset} + 40 > b.size()) break;
        EXPECT_EQ(le32(b, p.offset), 40u);
        EXPECT_EQ(le32(b, p.offset + 4), static_cast<uint32_t>(p.side));
        EXPECT_EQ(le32(b, p.offset + 8), static_cast<uint32_t>(2 * p.side));  // bitmap and mask
        EXPECT_EQ(le16(b, p.offset + 12), 1u);
        p.bits = static_cast<int>(le16(b, p.offset + 14));
        EXPECT_EQ(le32(b, p.offset + 16), 0u);  // no compression
        pages.push_back(p);
    }
    return pages;
}

}  // namespace icon_test
