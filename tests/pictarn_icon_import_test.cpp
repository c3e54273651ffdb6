// pictarn-icon bringing existing pointers in: from-cur, from-ani and from-xcursor on what
// the writers make (every sample at every size comes back as it was), and the readers on
// pages the writers never make (1 and 4 bits with inverting pixels, 32 bits with alpha
// that is neither 0 nor 255, lines one pixel wide).
#include "pictarn_icon_fixture.h"
#include "pointers/le_bytes.h"
#include "pointers/animation.h"
#include "pointers/readers.h"
#include "pointers/xcursor_read.h"

namespace icon_test {
namespace {

// Checks that pointer files read back into 16 x 16 drawings, first through the command-line tool
// and then by calling the readers directly. The PictarnIcon tests write a pointer from a sample or
// a drawing, read it back and compare bytes or cells, so the writers and readers vouch for each
// other. The PointerReaders tests mostly assemble files byte by byte with cur_file and
// xcursor_file, and imported turns such a file into a Picture whose cells are compared with colour
// numbers, 0 being an empty cell. The sample list is sorted because directory order is
// unspecified, and the animation test relies on it holding at least three files.
std::vector<fs::path> samples() {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(PICTARN_SAMPLES))
        if (e.path().extension() == ".icn") found.push_back(e.path());
    std::sort(found.begin(), found.end());
    EXPECT_GE(found.size(), 8u);
    return found;
}

TEST_F(PictarnIcon, EverySampleComesBackFromEveryWriterAtEverySize) {
    struct Writer {
        const char* to;
        const char* from;
        const char* file;
    };
    const Writer writers[] = {{"to-cur", "from-cur", "p.cur"},
                              {"to-ani", "from-ani", "p.ani"},
                              {"to-xcursor", "from-xcursor", "p.xcursor"}};
    // Counts runs over all samples, writers and sizes, so that the hot spot changes with every
    // run.
    int n = 0;
    for (const fs::path& sample : samples()) {
        const std::vector<uint8_t> want = read_bytes(sample);
        // The size lists matter as much as the writers: 24, 40 and 56 are not multiples of 16, so
        // a cell covers an uneven number of pixels there (24 / 16 = 1.5), and the last list offers
        // the reader no page that divides evenly.
        for (const Writer& w : writers)
            for (const char* sizes : {"16", "24", "32", "48", "96", "16,24,32,48,96", "24,40,56"}) {
                ++n;
                // 5 and 7 share no factor with 16, so each coordinate takes every value from 0 to
                // 15 within 16 runs. Run 1 gives 5,7, run 2 gives 10,14 and run 3 gives 15,5.
                const std::string hot = std::to_string(n * 5 % 16) + "," + std::to_string(n * 7 % 16);
                SCOPED_TRACE(sample.filename().string() + " " + w.to + " --sizes " + sizes + " --hotspot " + hot);
                Ran r = tool({w.to, sample.string(), at(w.file), "--colour", "--sizes", sizes, "--hotspot", hot});
                ASSERT_EQ(r.status, 0) << r.err;
                // Without this, a reader that wrote nothing would pass on the drawing left by the
                // previous run.
                fs::remove(at("back.icn"));
                r = tool({w.from, at(w.file), at("back.icn")});
                ASSERT_EQ(r.status, 0) << r.err;
                // Compares only what stands before the first " (", since what follows in brackets
                // is not part of this check.
                EXPECT_EQ(r.out.substr(0, r.out.find(" (")), "hot spot " + hot);
                EXPECT_EQ(read_bytes(at("back.icn")), want);
            }
    }
}

TEST_F(PictarnIcon, AnimationsComeBackFrameByFrameWithTheirTimes) {
    const std::vector<fs::path> all = samples();
    const std::string list = all[0].string() + "," + all[1].string() + "," + all[2].string();
    ASSERT_EQ(tool({"to-ani", list, at("busy.ani"), "--colour", "--ms", "120", "--hotspot", "7,7"}).status, 0);
    ASSERT_EQ(tool({"to-xcursor", list, at("busy"), "--colour", "--ms", "120", "--hotspot", "7,7"}).status, 0);
    // Must exist before from-ani runs: the second case passes a folder as its output, and the
    // frames inside it are then named after the source file, busy-1.icn and so on. The other cases
    // give a name that is not a folder, with or without .icn, and the frame number goes in before
    // the extension.
    fs::create_directory(at("frames"));
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> outputs;
        // A jiffy is 1/60 s, so 120 ms is 7.2 jiffies, kept as 7, and 7 * 1000 / 60 = 116.7 is
        // printed as 117. Xcursor files store milliseconds, so 120 comes back whole.
        const char* ms;  // .ani keeps whole jiffies: 120 ms is 7, shown as 117 ms
    };
    const Case cases[] = {
        {{"from-ani", at("busy.ani"), at("b")}, {at("b-1.icn"), at("b-2.icn"), at("b-3.icn")}, "117 ms"},
        {{"from-ani", at("busy.ani"), at("frames")},
         {at("frames/busy-1.icn"), at("frames/busy-2.icn"), at("frames/busy-3.icn")}, "117 ms"},
        {{"from-xcursor", at("busy"), at("x.icn")}, {at("x-1.icn"), at("x-2.icn"), at("x-3.icn")}, "120 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[2]);
        const Ran r = tool(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string printed;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(read_bytes(c.outputs[i]), read_bytes(all[i]));
            printed += c.outputs[i] + ": " + c.ms + "\n";
        }
        // Everything printed before the hot spot must be exactly the three frame lines, in frame
        // order, so an extra or swapped line fails too.
        EXPECT_EQ(r.out.substr(0, r.out.find("hot spot")), printed);
        EXPECT_NE(r.out.find("hot spot 7,7"), std::string::npos) << r.out;
    }
}

TEST_F(PictarnIcon, ThePointerApplyMakesComesBackWhite) {
    const Picture p = arrow();
    const std::string icn = write_icn("a.icn", p);
    // The expected result: to-cur runs here without --colour, so which cells are drawn survives
    // but their colours do not. Every cell that is not 0 becomes 15 and the empty ones stay 0.
    Picture white = p;
    for (auto& row : white.cells)
        for (int16_t& v : row) v = static_cast<int16_t>(v ? 15 : 0);
    for (const char* size : {"16", "32"}) {
        ASSERT_EQ(tool({"to-cur", icn, at("a.cur"), "--size", size}).status, 0);
        ASSERT_EQ(tool({"from-cur", at("a.cur"), at("back.icn")}).status, 0);
        EXPECT_EQ(std::memcmp(read_icn(at("back.icn")).cells, white.cells, sizeof white.cells), 0) << size;
    }
}

// ---- pages built here ---------------------------------------------------------------------

using Bytes = std::vector<uint8_t>;

// A .cur file of one bitmap page: `xor_rows` and `and_rows` top row first (each already
// padded), the palette as RGB.
Bytes cur_file(int side, int bits, const std::vector<std::array<uint8_t, 3>>& palette,
               const std::vector<Bytes>& xor_rows, const std::vector<Bytes>& and_rows, int hx, int hy) {
    using namespace pictarn_icon;
    Bytes page;
    put32(page, 40);
    put32(page, static_cast<uint32_t>(side));
    // Twice the side, because the height in a cursor's bitmap header covers the colour rows and
    // the mask rows together.
    put32(page, static_cast<uint32_t>(side * 2));
    put16(page, 1);
    put16(page, static_cast<uint32_t>(bits));
    // The six remaining header fields are left at 0, which brings the header to the 40 bytes
    // declared in its first field.
    for (int i = 0; i < 6; ++i) put32(page, 0);
    // The palette is stored as blue, green, red and a zero byte, hence the reversed order.
    for (const auto& c : palette) page.insert(page.end(), {c[2], c[1], c[0], 0});
    // Bitmaps are stored bottom row first, so both sets of rows are walked backwards, all the
    // colour rows before all the mask rows.
    for (auto r = xor_rows.rbegin(); r != xor_rows.rend(); ++r) page.insert(page.end(), r->begin(), r->end());
    for (auto r = and_rows.rbegin(); r != and_rows.rend(); ++r) page.insert(page.end(), r->begin(), r->end());
    Bytes file;
    put16(file, 0);
    put16(file, 2);
    put16(file, 1);
    file.insert(file.end(), {static_cast<uint8_t>(side), static_cast<uint8_t>(side), 0, 0});
    // In a cursor's directory entry the hot spot takes the two fields that hold planes and bit
    // depth in an icon's.
    put16(file, static_cast<uint32_t>(hx));
    put16(file, static_cast<uint32_t>(hy));
    put32(file, static_cast<uint32_t>(page.size()));
    // The page starts right after the 6-byte file header and its single 16-byte directory entry.
    put32(file, 22);
    file.insert(file.end(), page.begin(), page.end());
    return file;
}

// Imports a file and returns its first frame. On failure the EXPECT records the error but does not
// stop the test, so the empty-frames check is what keeps frames[0] valid; the caller then gets a
// blank picture, and hx and hy keep the values they came in with.
Picture imported(const Bytes& file, int& hx, int& hy) {
    pictarn_icon::ImportedPointer p;
    std::string error;
    Picture out{};
    EXPECT_TRUE(pictarn_icon::import_pointer(file.data(), file.size(), p, error)) << error;
    if (p.frames.empty()) return out;
    std::memcpy(out.cells, p.frames[0].picture, sizeof out.cells);
    hx = p.hot_x;
    hy = p.hot_y;
    return out;
}

TEST(PointerReaders, OneBitPageWithInvertingPixels) {
    // Row y: columns 0-3 white, 4-7 black, 8-11 inverting (AND 1 over white), 12-15
    // transparent (AND 1 over black).
    std::vector<Bytes> xr(16, Bytes{0xF0, 0xF0, 0, 0}), ar(16, Bytes{0x00, 0xFF, 0, 0});
    int hx = -1, hy = -1;
    const Picture p = imported(cur_file(16, 1, {{0, 0, 0}, {255, 255, 255}}, xr, ar, 9, 4), hx, hy);
    // Black and inverting columns both come out as 8, the dark grey, because 0 is taken by the
    // empty cell. All rows are alike, so row 3 stands for the page.
    for (int x = 0; x < 16; ++x) EXPECT_EQ(p.cells[3][x], x < 4 ? 15 : x < 12 ? 8 : 0) << x;
    EXPECT_EQ(hx, 9);
    EXPECT_EQ(hy, 4);
}

TEST(PointerReaders, FourBitPageTakesTheNearestDrawingColour) {
    // Palette: the 16 colours but entry 3 a near-cyan and entry 0 black shown opaque.
    std::vector<std::array<uint8_t, 3>> palette;
    for (const auto& c : kColours) palette.push_back({c[0], c[1], c[2]});
    // No longer an exact drawing colour, yet column 3 must still come back as 3, which only a
    // nearest-colour search gives.
    palette[3] = {10, 160, 180};
    std::vector<Bytes> xr, ar(16, Bytes{0, 0, 0, 0});
    for (int y = 0; y < 16; ++y) {
        Bytes row(8);
        // Two pixels share a byte, the left one in the high half: pixels 4 and 5 make byte 2 equal
        // to 0x45. Each pixel's palette index is its own column.
        for (int x = 0; x < 16; ++x) row[static_cast<size_t>(x / 2)] |= static_cast<uint8_t>((x % 2 ? x : x << 4));
        xr.push_back(row);
    }
    // Index 0 throughout, the same black that is opaque in column 0 of the other rows, so only the
    // mask set next makes this row empty.
    xr[15] = Bytes(8, 0);
    ar[15] = {0xFF, 0xFF, 0, 0};  // the last row transparent
    int hx = 0, hy = 0;
    const Picture p = imported(cur_file(16, 4, palette, xr, ar, 0, 0), hx, hy);
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(p.cells[0][x], x == 0 ? 8 : x) << x;  // opaque black: the dark grey, never 0
        EXPECT_EQ(p.cells[15][x], 0) << x;
    }
}

TEST(PointerReaders, ThirtyTwoBitPagesWithAlpha) {
    // 32 x 32: alpha 200 counts as opaque, 100 does not; a cell of two pixels black and two
    // white is dark grey (the outline stays); a diagonal line one pixel wide stays.
    const int n = 32;
    // Starts fully transparent, and the mask rows built below are all 0, so transparency in this
    // page comes from alpha alone.
    std::vector<uint32_t> argb(n * n, 0);
    auto put = [&](int x, int y, uint32_t v) { argb[static_cast<size_t>(y) * n + x] = v; };
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) put(x, y, x < 2 ? 0xC8FF0000u : 0x64FF0000u);  // cells (0,0), (1,0)
    put(4, 0, 0xFF000000);
    put(4, 1, 0xFF000000);
    put(5, 0, 0xFFFFFFFF);
    put(5, 1, 0xFFFFFFFF);  // cell (2,0)
    // At two pixels to a cell the line runs from cell 3 to cell 12 and fills just two of the four
    // pixels in each, so a reader demanding more than half would lose it.
    for (int i = 0; i < 20; ++i) put(6 + i, 6 + i, 0xFF5555FF);  // a line one pixel wide
    std::vector<Bytes> xr, ar(n, Bytes(4, 0));
    for (int y = 0; y < n; ++y) {
        Bytes row;
        // Written low byte first, an ARGB value lands as blue, green, red, alpha, the order a
        // 32-bit bitmap uses.
        for (int x = 0; x < n; ++x) pictarn_icon::put32(row, argb[static_cast<size_t>(y) * n + x]);
        xr.push_back(row);
    }
    int hx = 0, hy = 0;
    const Picture p = imported(cur_file(n, 32, {}, xr, ar, 31, 17), hx, hy);
    EXPECT_EQ(p.cells[0][0], 4);  // pure red: nearest the dark red
    EXPECT_EQ(p.cells[0][1], 0);
    EXPECT_EQ(p.cells[0][2], 8);
    for (int c = 3; c < 13; ++c) EXPECT_EQ(p.cells[c][c], 9) << c;
    EXPECT_EQ(p.cells[3][4], 0);
    // Pixels 31 and 17 halve to 15.5 and 8.5, and the fraction is dropped, which keeps the hot
    // spot within 0 to 15.
    EXPECT_EQ(hx, 15);
    EXPECT_EQ(hy, 8);
    // The same pixels premultiplied in an Xcursor image come to the same drawing.
    Bytes x;
    using pictarn_icon::put32;
    for (const uint32_t v : {0x72756358u, 16u, 0x10000u, 1u, 0xfffd0002u, 32u, 28u, 36u, 0xfffd0002u, 32u, 1u, 32u,
                             32u, 31u, 17u, 0u})
        put32(x, v);
    for (const uint32_t v : argb) {
        const uint32_t a = v >> 24;
        // Scales one channel by alpha, with 127 added to round to nearest: 255 at alpha 200 gives
        // (51000 + 127) / 255 = 200, so 0xC8FF0000 is stored as 0xC8C80000. The reader has to undo
        // this to find the same nearest colours as in the .cur page.
        auto pm = [&](int shift) { return ((v >> shift & 0xFF) * a + 127) / 255 << shift; };
        put32(x, a << 24 | pm(16) | pm(8) | pm(0));
    }
    const Picture q = imported(x, hx, hy);
    EXPECT_EQ(std::memcmp(p.cells, q.cells, sizeof p.cells), 0);
}

// An Xcursor file of square opaque images (nominal size, side, hot spot) laid out in
// order after a table of `entries`: each of a type, a nominal size and the image it
// points at.
struct XImage {
    // The one hot value serves as both x and y. A value not below side places it outside the
    // image, which the refusal cases use.
    uint32_t nominal, side, hot;
};
struct XEntry {
    uint32_t type, nominal;
    size_t image;
};
constexpr uint32_t kXImage = 0xfffd0002;

Bytes xcursor_file(const std::vector<XImage>& images, const std::vector<XEntry>& entries) {
    using pictarn_icon::put32;
    // Holds the start of each image and, as one extra last element, the length of the file. For
    // two entries and one 32 x 32 image that is 16 + 24 = 40, then 40 + 36 + 4096 = 4172.
    std::vector<uint32_t> at{static_cast<uint32_t>(16 + 12 * entries.size())};
    for (const XImage& i : images) at.push_back(at.back() + 36 + 4 * i.side * i.side);
    Bytes b;
    for (const uint32_t v : {0x72756358u, 16u, 0x10000u, static_cast<uint32_t>(entries.size())}) put32(b, v);
    // An image index beyond the list is clamped to that extra element, so such an entry points
    // exactly at the end of the file. With no images at all, this is the end of the table.
    for (const XEntry& e : entries)
        for (const uint32_t v : {e.type, e.nominal, at[std::min(e.image, images.size())]}) put32(b, v);
    for (const XImage& i : images) {
        for (const uint32_t v : {36u, kXImage, i.nominal, 1u, i.side, i.side, i.hot, i.hot, 50u}) put32(b, v);
        for (uint32_t p = 0; p < i.side * i.side; ++p) put32(b, 0xFF000000u);
    }
    return b;
}

TEST(PointerReaders, EachXcursorReaderPicksItsNominalSize) {
    // Bringing in takes the page that divides best into cells; the preview the size
    // nearest the one wanted, the smaller on a tie. Both play that size's frames in order.
    std::vector<pictarn_icon::PointerFrame> frames(3);
    for (size_t k = 0; k < frames.size(); ++k) {
        // Each frame carries its mark in a different cell and its own time, so frames that are
        // swapped, dropped or taken from another size show up.
        frames[k].picture[k][k] = 12;
        frames[k].ms = 100 * static_cast<int>(k + 1);
    }
    const Bytes file = pictarn_icon::build_xcursor_frames(frames, 1, 1, true, {24, 32, 48});
    pictarn_icon::ImportedPointer p;
    std::string error;
    ASSERT_TRUE(pictarn_icon::import_xcursor(file.data(), file.size(), p, error)) << error;
    // Of 24, 32 and 48, both 32 and 48 are whole multiples of 16, and the smaller is taken.
    EXPECT_EQ(p.page_width, 32);
    ASSERT_EQ(p.frames.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(p.frames[k].picture[k][k], 12) << k;
        EXPECT_EQ(p.frames[k].ms, 100 * static_cast<int>(k + 1)) << k;
    }
    // 28 lies midway between 24 and 32, and 40 midway between 32 and 48, so both are ties; 41 is
    // just past one. 8 and 96 lie outside the range and get the nearest end.
    for (const auto& [wanted, side] : std::vector<std::pair<int, int>>{{8, 24}, {28, 24}, {40, 32}, {41, 48}, {96, 48}}) {
        std::vector<pictarn_icon::XcursorFrame> read;
        ASSERT_TRUE(pictarn_icon::read_xcursor(file, wanted, read, error)) << error;
        ASSERT_EQ(read.size(), 3u) << wanted;
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(read[k].width, side) << wanted;
            EXPECT_EQ(read[k].delay, 100 * static_cast<int>(k + 1)) << wanted;
        }
    }
}

TEST(PointerReaders, BothXcursorReadersRefuseWhatTheirParserFindsWrong) {
    struct Case {
        const char* name;
        Bytes file;
        const char* imported;  // what bringing it in says
        const char* previewed;
    };
    // Each file has one fault. In the third, the 32 image that would be picked is sound, and the
    // unused 24 one still gets the file refused. In the fourth, the comment entry (type 1) also
    // points at the end, but the error names the second entry, so images are numbered by table
    // position with comments counted.
    const std::vector<Case> cases = {
        {"two entries sharing one image", xcursor_file({{32, 32, 0}}, {{kXImage, 32, 0}, {kXImage, 32, 0}}),
         "image 2 overlaps others", "a damaged Xcursor file (images overlap)"},
        {"an image of another size than its entry", xcursor_file({{32, 32, 0}}, {{kXImage, 24, 0}}),
         "image 1 does not match its table entry", "a damaged Xcursor file (an image's header)"},
        {"a broken image of a size not picked", xcursor_file({{32, 32, 0}, {24, 24, 30}}, {{kXImage, 32, 0}, {kXImage, 24, 1}}),
         "the hot spot of image 2 lies outside it", "a damaged Xcursor file (an image's size)"},
        {"an entry past the end", xcursor_file({{32, 32, 0}}, {{1, 0, 9}, {kXImage, 32, 9}}),
         "image 2 lies past the end of the file (at byte 4172 of 4172)", "a damaged Xcursor file (an image's header)"},
        {"4097 entries", xcursor_file({}, std::vector<XEntry>(4097, {1, 0, 0})),
         "its table of 4097 entries is more than the 4096 read", "a damaged Xcursor file (its table of contents)"},
        {"comments only", xcursor_file({}, {{1, 0, 0}}), "it holds no images", "an Xcursor file without an image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pictarn_icon::ImportedPointer p;
        std::vector<pictarn_icon::XcursorFrame> frames;
        std::string imported, previewed;
        EXPECT_FALSE(pictarn_icon::import_xcursor(c.file.data(), c.file.size(), p, imported));
        EXPECT_FALSE(pictarn_icon::read_xcursor(c.file, 32, frames, previewed));
        // The import message only has to contain the expected words, while the preview's must
        // match in full, so rewording the latter breaks this test.
        EXPECT_NE(imported.find(c.imported), std::string::npos) << imported;
        EXPECT_EQ(previewed, c.previewed);
    }
}

TEST(PointerReaders, ThePageThatDividesBestIntoCells) {
    using pictarn_icon::PageSize;
    struct Case {
        std::vector<int> sides;
        int picked;  // the side picked, 0 for none
    };
    // The cases pin down the choice: the smallest multiple of 16 if there is one (64 over 96),
    // otherwise the larger side (40 over 24), and nothing when every side is below 16. The order
    // of the pages makes no difference, as 48, 16, 24 shows.
    const Case cases[] = {
        {{24, 32, 48}, 32}, {{48, 16, 24}, 16}, {{24, 40}, 40}, {{8, 12}, 0}, {{96, 64, 28}, 64}, {{8, 20}, 20},
    };
    for (const Case& c : cases) {
        std::vector<PageSize> pages;
        for (size_t i = 0; i < c.sides.size(); ++i) pages.push_back({c.sides[i], c.sides[i], i});
        const int best = pictarn_icon::best_page(pages);
        // best_page returns an index into the list, negative when no page will do, so the index is
        // turned back into a side, or 0, before comparing.
        EXPECT_EQ(best < 0 ? 0 : c.sides[static_cast<size_t>(best)], c.picked);
    }
}

}  // namespace
}  // namespace icon_test
