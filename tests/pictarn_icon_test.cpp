// pictarn-icon, run as a program on icon files written here with write_icon_record; its
// outputs are read back by readers we did not write (ImageMagick, Pillow, libXcursor)
// wherever one exists, and the writing of outputs is checked through binfile's fault seam.

#include "pictarn_icon_fixture.h"

namespace {

using namespace icon_test;

// The path is record to PNG and back to record. A record can hold values that are no colour
// number, and a PNG pixel cannot, so the round trip is compared with the low four bits of each
// cell: a cell of 16 comes back as 0, and one of -1 as 15. The record is therefore the same only
// for cells already within 0 to 15.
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
    // Scale 1 is run without the option, so this pass also pins the default: a to-png with neither
    // --scale nor --size gives 16 x 16. The upper end, 64, gives 1024 x 1024.
    for (const int scale : {1, 3, 64}) {
        SCOPED_TRACE(scale);
        const std::string png = at("m" + std::to_string(scale) + ".png");
        std::vector<std::string> args = {"to-png", icn, png};
        if (scale != 1) args.insert(args.end(), {"--scale", std::to_string(scale)});
        ASSERT_EQ(tool(args).status, 0);
        EXPECT_EQ(magick_size(png), std::to_string(16 * scale) + "x" + std::to_string(16 * scale));
        expect_image(magick_rgba(png), p, 16 * scale, false);
    }
    // --size: any side from 16 to 256, the cells spread as in the pointers.
    for (const int size : {16, 24, 28, 40, 88, 255, 256}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const std::string png = at("s" + std::to_string(size) + ".png");
        ASSERT_EQ(tool({"to-png", icn, png, "--size", std::to_string(size)}).status, 0);
        EXPECT_EQ(magick_size(png), std::to_string(size) + "x" + std::to_string(size));
        expect_image(magick_rgba(png), p, size, false);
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
        // The last element is a format prefix such as "png24:". It must stay last, because the
        // output path is glued to it below.
        std::vector<std::string> how;  // ending in the output format
    };
    // In the PNG standard colour type 0 is grey without alpha and type 4 is grey with alpha. The
    // defines force the type and depth, which ImageMagick would otherwise choose for itself from
    // the image's content.
    const std::vector<std::string> grey16 = {"-define", "png:color-type=0", "-define",
                                             "png:bit-depth=16", "png:"};
    const std::vector<std::string> grey_alpha8 = {"-define", "png:color-type=4", "-define",
                                                  "png:bit-depth=8", "png:"};
    // Expected cells are palette indexes, so a grey need not give a number in order of brightness:
    // #AAAAAA is 7 and the darker #555555 is 8. Two-bit grey has the levels 0, 85, 170 and 255, so
    // both greys fit it exactly. "none" is a fully transparent pixel and must give 0.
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
        // Everything but the prefix goes in as separate arguments, then prefix and path go in as
        // one. For "grey 16 bit" the command ends in "-define png:bit-depth=16 png:" followed
        // directly by the path.
        args.insert(args.end(), c.how.begin(), c.how.end() - 1);
        args.push_back(c.how.back() + png);
        ASSERT_EQ(run_program(args).status, 0);
        const Ran r = tool({"from-png", png, png + ".icn"});
        ASSERT_EQ(r.status, 0) << r.err;
        const Picture back = read_icn(png + ".icn");
        // The odd pixel is off the diagonal, so a reader that swapped x and y would put it at (2,
        // 3) and fail.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(back.cells[y][x], x == 3 && y == 2 ? c.at_3_2_is : c.all_over_is)
                    << x << "," << y;
    }
}

// One image is read twice: strictly, where the first colour off the palette stops the run, and
// with --nearest, where each listed pixel must land on a given index. Using the same pixels for
// both shows that the option alone makes the difference.
TEST_F(PictarnIcon, FromPngRefusesOrMapsColoursOutsideThePalette) {
    std::vector<uint8_t> rgba(16 * 16 * 4, 0);  // transparent, with colour 0's black
    // Writes one RGBA pixel into the 16-wide image, four bytes a pixel, rows from the top: (0, 1)
    // starts at byte 64.
    auto put = [&](int x, int y, std::array<uint8_t, 4> v) {
        std::copy(v.begin(), v.end(), &rgba[(y * 16 + x) * 4]);
    };
    struct Pixel {
        int x, y;
        std::array<uint8_t, 4> rgba;
        int nearest;
    };
    // Both (1, 0) and (0, 1) are off the palette, so the pixel named in the refusal shows the
    // order of the scan: down the columns, (0, 1) would come first. The pair with alpha 127 and
    // 128 fixes where --nearest divides transparent from drawn, as both have the same white.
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
    // rfind with position 0 can match only at the start, so this tests that the message begins
    // with the program's name.
    EXPECT_EQ(refused.err.rfind("pictarn-icon: ", 0), 0u) << refused.err;
    EXPECT_NE(refused.err.find("pixel (1, 0)"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(at("strict.icn")));

    const Ran mapped = tool({"from-png", png, at("near.icn"), "--nearest"});
    ASSERT_EQ(mapped.status, 0) << mapped.err;
    const Picture back = read_icn(at("near.icn"));
    for (const Pixel& p : pixels) EXPECT_EQ(back.cells[p.y][p.x], p.nearest) << p.x << "," << p.y;
    // A pixel that no entry of the table touched: it is still fully transparent and stays 0 under
    // --nearest.
    EXPECT_EQ(back.cells[15][15], 0);
}

// Checks the bytes of the file against the CUR layout, without an image library: directory
// entries, page offsets and sizes, row padding and the AND mask. What the pages look like is left
// to the ImageMagick and Pillow tests.
TEST_F(PictarnIcon, CurFileLayout) {
    const Picture pic = mixed();
    const std::string icn = write_icn("m.icn", pic);
    struct Page {
        int side, colours, bits, hot_x, hot_y;
    };
    struct Case {
        std::vector<std::string> options;
        std::vector<Page> pages;
        // For a lone 16 page the size follows from the layout. With two colours it is 6 for the
        // header, 16 for the directory entry, 40 for the bitmap header, 8 for the palette and 16
        // rows of 4 + 4 bytes, 198 in all. With sixteen colours the palette takes 64 and a row 8 +
        // 4, which makes 318.
        size_t bytes;  // 0: not checked
    };
    // With no --hotspot the hot cell is (5, 0), so the 32 page has 5 * 32 / 16 = 10. The 16 page
    // is the one with a palette; larger ones have 32 bits and a colour count of 0. The last case
    // gives its sizes out of order and through both options, and the pages must still come sorted
    // by side.
    const std::vector<Case> cases = {
        {{"--size", "16"}, {{16, 2, 1, 5, 0}}, 198},
        {{"--size", "16", "--hotspot", "15,15"}, {{16, 2, 1, 15, 15}}, 198},
        {{"--colour", "--hotspot=0,7", "--size=16"}, {{16, 16, 4, 0, 7}}, 318},
        {{}, {{32, 0, 32, 10, 0}, {48, 0, 32, 15, 0}, {64, 0, 32, 20, 0}, {96, 0, 32, 30, 0},
              {128, 0, 32, 40, 0}}, 0},
        // An uneven scale: the hot cell (3, 9) starts at pixel 3 * 24 / 16 = 4, 9 * 24 / 16 = 13.
        {{"--sizes", "256,24", "--size", "16", "--hotspot", "3,9", "--colour"},
         {{16, 16, 4, 3, 9}, {24, 0, 32, 4, 13}, {256, 0, 32, 48, 144}}, 0},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& o : c.options) line += o + " ";
        SCOPED_TRACE(line);
        std::vector<std::string> args = {"to-cur", icn, at("x.cur")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Ran r = tool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<uint8_t> b = read_bytes(at("x.cur"));
        if (c.bytes) {
            EXPECT_EQ(b.size(), c.bytes);
        }
        const std::vector<CurPage> pages = cur_pages(b);
        ASSERT_EQ(pages.size(), c.pages.size());
        // The first page starts right after the 6-byte header and the 16-byte entries. Adding up
        // the page sizes from there finds both gaps and overlaps.
        uint32_t next = static_cast<uint32_t>(6 + 16 * pages.size());  // pages follow one another
        for (size_t i = 0; i < pages.size(); ++i) {
            const CurPage& got = pages[i];
            const Page& want = c.pages[i];
            SCOPED_TRACE("page " + std::to_string(i));
            EXPECT_EQ(got.side, want.side);
            EXPECT_EQ(got.colours, want.colours);
            EXPECT_EQ(got.bits, want.bits);
            EXPECT_EQ(got.hot_x, want.hot_x);
            EXPECT_EQ(got.hot_y, want.hot_y);
            EXPECT_EQ(got.offset, next);
            next += got.bytes;
            // Bitmap rows are padded to a multiple of four bytes. A mask row of the 16 page needs
            // 2 bytes and takes 4; one of the 48 page needs 6 and takes 8.
            const int n = got.side, and_row = (n + 31) / 32 * 4;
            const int xor_row = (n * got.bits + 31) / 32 * 4;
            // A palette entry takes four bytes, so one bit a pixel gives 8 bytes and four bits
            // give 64. A 32-bit page has no palette.
            const int palette = got.bits == 32 ? 0 : 4 * (1 << got.bits);
            // An ASSERT, not an EXPECT, because the loops below index into the file by this layout
            // and could read outside it if the size were different.
            ASSERT_EQ(got.bytes, static_cast<uint32_t>(40 + palette + (xor_row + and_row) * n));
            // The AND mask: 1 exactly on the picture's 0 cells; a 32-bit page's alpha agrees.
            const size_t mask = got.offset + 40 + palette + static_cast<size_t>(xor_row) * n;
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const int row = n - 1 - y;  // bottom row first
                    // The leftmost pixel is the highest bit of its byte: x = 3 is bit 4 of byte 0,
                    // and x = 8 is bit 7 of byte 1.
                    const bool and_bit =
                        b[mask + static_cast<size_t>(row * and_row + x / 8)] >> (7 - x % 8) & 1;
                    // Element 3 of the expected pixel is its alpha, zero where the cell is not
                    // drawn. The white argument is false for two-colour pages too, since just the
                    // shape matters here.
                    const bool drawn = expected_pixel(pic, x, y, n, false)[3] != 0;
                    ASSERT_EQ(and_bit, !drawn) << x << "," << y;
                    if (got.bits == 32) {
                        // No padding term is needed, since a row of four-byte pixels is already a
                        // multiple of four bytes. The bytes of a pixel are blue, green, red,
                        // alpha, so the alpha is at px + 3.
                        const size_t px = got.offset + 40 + (static_cast<size_t>(row) * n + x) * 4;
                        ASSERT_EQ(b[px + 3], drawn ? 255 : 0) << x << "," << y;
                    }
                }
        }
        // The last page must end where the file does, with no bytes after it.
        EXPECT_EQ(next, b.size());
    }
}

// A picture in which no two cells side by side or one above the other have the same
// colour, so that every cell shows as a block of its own at any size.
Picture checker() {
    // A step to the side or down changes the parity of x + y, which moves the value between the
    // groups 1 to 3 and 4 to 6, so neighbours always differ: (0, 0) is 1, (1, 0) is 5 and (0, 1)
    // is 6. The value is never 0, so no cell is transparent and each one can be found in the
    // image.
    return make([](int x, int y) { return 1 + (x + 2 * y) % 3 + 3 * ((x + y) % 2); });
}

// Finds the cell edges from the pixels that libXcursor returns, then checks three things against
// them: the widths of the cells, the colours inside them and the hot spot. The edges are not
// computed by a formula here, so an error in the scaling cannot be repeated in the test.
TEST_F(PictarnIcon, ScaledCellsTileTheImageAndHoldTheHotSpot) {
    const Picture p = checker();
    const std::string icn = write_icn("c.icn", p);
    // Multiples of 16, where all cells are equally wide, are mixed with sizes such as 18 and 30,
    // where some cells must be a pixel wider than others.
    const std::vector<int> sizes = {16, 18, 24, 30, 40, 64, 96, 256};
    std::string list;
    for (const int size : sizes) list += (list.empty() ? "" : ",") + std::to_string(size);
    // The hot cell at each corner, on the diagonal and off it.
    const std::vector<std::array<int, 2>> hot_cells = {{0, 0}, {5, 0}, {15, 15}, {7, 11}, {15, 1}};
    for (const auto& [hx, hy] : hot_cells) {
        const std::string hot = std::to_string(hx) + "," + std::to_string(hy);
        const std::string out = at("c" + std::to_string(hx) + "_" + std::to_string(hy));
        // One file holds every size, so each hot cell needs a single run. --colour is needed
        // because the search for edges relies on neighbouring cells having different colours.
        ASSERT_EQ(tool({"to-xcursor", icn, out, "--colour", "--sizes", list, "--hotspot", hot}).status, 0);
        for (const int size : sizes) {
            SCOPED_TRACE("size " + std::to_string(size) + ", hot cell " + hot);
            // The library returns the images whose nominal size is nearest to the one asked for,
            // not necessarily an exact match. The width and height checks below make sure that the
            // wanted size was really in the file.
            XcursorImages* images = XcursorFilenameLoadImages(out.c_str(), size);
            ASSERT_NE(images, nullptr);
            ASSERT_EQ(images->nimage, 1);
            const XcursorImage* image = images->images[0];
            ASSERT_EQ(image->width, static_cast<XcursorDim>(size));
            ASSERT_EQ(image->height, static_cast<XcursorDim>(size));
            // Each cell's rectangle from the image alone: along a row of pixels the colour
            // changes exactly where a cell ends, and so down a column.
            auto pixel = [&](int x, int y) { return image->pixels[y * size + x]; };
            std::vector<int> col_start, row_start;
            // The test for x == 0 comes first, so the pixel to the left of the image is never
            // read. Looking at row 0 alone is enough, because the colour check further down covers
            // the remaining rows with these same edges.
            for (int x = 0; x < size; ++x)
                if (x == 0 || pixel(x, 0) != pixel(x - 1, 0)) col_start.push_back(x);
            for (int y = 0; y < size; ++y)
                if (y == 0 || pixel(0, y) != pixel(0, y - 1)) row_start.push_back(y);
            ASSERT_EQ(col_start.size(), 16u);  // no cell vanished, none was split
            ASSERT_EQ(row_start.size(), 16u);
            // The image's own side closes the last cell, so that cell 15 can be measured as
            // start[16] - start[15] like the others.
            col_start.push_back(size);
            row_start.push_back(size);
            for (int i = 0; i < 16; ++i) {
                // At size 24 the bounds are 24 / 16 = 1 and 39 / 16 = 2; at 64 they are 4 and 79 /
                // 16 = 4, so there every cell must have the same width.
                const int w = col_start[i + 1] - col_start[i], h = row_start[i + 1] - row_start[i];
                EXPECT_GE(w, size / 16) << "column " << i;  // a scale's floor or ceiling
                EXPECT_LE(w, (size + 15) / 16) << "column " << i;
                EXPECT_GE(h, size / 16) << "row " << i;
                EXPECT_LE(h, (size + 15) / 16) << "row " << i;
            }
            // Every pixel of each rectangle has its cell's colour: the rectangles tile the
            // image with the picture's cells.
            for (int cy = 0; cy < 16; ++cy)
                for (int cx = 0; cx < 16; ++cx) {
                    // Xcursor pixels are 32-bit ARGB values with alpha in the top byte, here fully
                    // opaque: a cell of 3, #00AAAA, must read 0xFF00AAAA.
                    const uint32_t want = 0xFF000000u | kColours[p.cells[cy][cx]][0] << 16 |
                                          kColours[p.cells[cy][cx]][1] << 8 | kColours[p.cells[cy][cx]][2];
                    for (int y = row_start[cy]; y < row_start[cy + 1]; ++y)
                        for (int x = col_start[cx]; x < col_start[cx + 1]; ++x)
                            ASSERT_EQ(pixel(x, y), want) << "cell " << cx << "," << cy;
                }
            // The hot spot: the top-left pixel of the hot cell's rectangle.
            EXPECT_EQ(image->xhot, static_cast<XcursorDim>(col_start[hx]));
            EXPECT_EQ(image->yhot, static_cast<XcursorDim>(row_start[hy]));
            // The images belong to the caller and are loaded afresh for each size, so they are
            // freed in every round.
            XcursorImagesDestroy(images);
        }
    }
    // The edges the library reports are the same rectangles, for the other users of it.
    for (const int size : sizes) {
        // There are 17 edges for 16 cells: edge[i] must be a pixel that lies in cell i, and
        // edge[16] is the side of the image, one past the last pixel.
        const std::array<int, 17> edge = pictarn_icon::cell_edges(size);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(cell_at(edge[i], size), i) << size;
        EXPECT_EQ(edge[16], size);
    }
}

// Has ImageMagick list the pages first, for their number, order and sides, and then decode them
// one by one, so that a page's picture is compared at the side the list gave it.
TEST_F(PictarnIcon, CurPagesReadByImageMagick) {
    REQUIRE_IMAGEMAGICK();
    const Picture p = mixed();
    const std::string icn = write_icn("m.icn", p);
    struct Case {
        std::vector<std::string> options;
        std::vector<int> sides;
        bool white;
    };
    // The white flag goes with the options: without --colour the pages are expected in white, even
    // the 32-bit ones.
    const std::vector<Case> cases = {
        {{"--size", "16"}, {16}, true},
        {{"--colour", "--size", "16"}, {16}, false},
        {{}, {32, 48, 64, 96, 128}, true},
        {{"--colour", "--sizes", "18,24,40,256"}, {18, 24, 40, 256}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string cur = at("p" + std::to_string(n++) + ".cur");
        std::vector<std::string> args = {"to-cur", icn, cur};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(tool(args).status, 0);
        // identify applies the format to each page in turn, so the default file must print
        // "32x32,48x48,64x64,96x96,128x128,". A missing, extra or misplaced page changes this
        // string.
        const Ran listed = run_program({"identify", "-format", "%wx%h,", cur});
        std::string want;
        for (const int side : c.sides) want += std::to_string(side) + "x" + std::to_string(side) + ",";
        EXPECT_EQ(listed.out, want);
        for (size_t i = 0; i < c.sides.size(); ++i) {
            SCOPED_TRACE(cur + " page " + std::to_string(i));
            // A number in brackets after the name makes ImageMagick read that page alone, counted
            // from 0 in file order.
            expect_image(magick_rgba(cur + "[" + std::to_string(i) + "]"), p, c.sides[i], c.white);
        }
    }
}

// Pillow's reader takes one page, the largest, and reads a 32-bit page's alpha only when
// the page is the file's only one; so each page is also cut out into a file of its own.
const char kPillowPages[] = R"(
import struct, sys
from PIL import Image
data = open(sys.argv[1], 'rb').read()
count = struct.unpack_from('<H', data, 4)[0]
whole = Image.open(sys.argv[1])
print('whole', whole.size[0], whole.size[1])
for i in range(count):
    entry = bytearray(data[6 + 16 * i: 22 + 16 * i])
    size, offset = struct.unpack_from('<II', entry, 8)
    struct.pack_into('<I', entry, 12, 22)
    alone = struct.pack('<HHH', 0, 2, 1) + bytes(entry) + data[offset:offset + size]
    name = '%s.%d.cur' % (sys.argv[1], i)
    open(name, 'wb').write(alone)
    page = Image.open(name)
    rgba = page.convert('RGBA')
    open(name + '.rgba', 'wb').write(rgba.tobytes())
    print('page', i, page.size[0], page.size[1], page.mode)
)";

// The Python script does the reading and leaves one raw RGBA file for each page; its printed lines
// are parsed here in the order it writes them, "whole" first and then "page" with index, width,
// height and mode. The two sides must be changed together.
TEST_F(PictarnIcon, CurPagesReadByPillow) {
    // The interpreter is given by its full path in each call, so the one probed for Pillow here is
    // the one that later runs the script.
    if (::access("/usr/bin/python3", X_OK) != 0 ||
        run_program({"/usr/bin/python3", "-c", "import PIL"}).status != 0)
        GTEST_SKIP() << "no Pillow for /usr/bin/python3 (Debian package python3-pil)";
    const Picture p = mixed();
    const std::string icn = write_icn("m.icn", p);
    // The stream is a temporary and closes at the end of the statement, so the script is complete
    // on disk before Python opens it.
    std::ofstream(at("pages.py")) << kPillowPages;
    for (const bool colour : {false, true}) {
        SCOPED_TRACE(colour ? "colour" : "white");
        const std::string cur = at(colour ? "c.cur" : "w.cur");
        std::vector<std::string> args = {"to-cur", icn, cur, "--sizes", "16,24,32,48,64,96,128"};
        if (colour) args.push_back("--colour");
        ASSERT_EQ(tool(args).status, 0);
        const Ran r = run_program({"/usr/bin/python3", at("pages.py"), cur});
        ASSERT_EQ(r.status, 0) << r.err;
        std::istringstream lines(r.out);
        std::string word;
        int w = 0, h = 0;
        lines >> word >> w >> h;
        EXPECT_EQ(word, "whole");
        EXPECT_EQ(w, 128);  // the largest page
        EXPECT_EQ(h, 128);
        const std::vector<int> sides = {16, 24, 32, 48, 64, 96, 128};
        for (size_t i = 0; i < sides.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i));
            // If the script printed too few lines, the failed reads leave this at -1 and the index
            // check stops the test; the word alone could still hold "page" from the round before.
            int index = -1;
            std::string mode;
            lines >> word >> index >> w >> h >> mode;
            ASSERT_EQ(word, "page");
            ASSERT_EQ(index, static_cast<int>(i));
            EXPECT_EQ(w, sides[i]);
            EXPECT_EQ(h, sides[i]);
            // The script names each cut-out page after the cursor file, so page 0 of w.cur is in
            // w.cur.0.cur and its pixels in w.cur.0.cur.rgba.
            const std::vector<uint8_t> rgba = read_bytes(cur + "." + std::to_string(i) + ".cur.rgba");
            if (sides[i] > 16) {
                EXPECT_EQ(mode, "RGBA");
                expect_image(rgba, p, sides[i], !colour);
                continue;
            }
            // The 16 page has a palette and no alpha for Pillow, which leaves out the AND
            // mask: drawn cells in their colour, the others index 0, black.
            ASSERT_EQ(rgba.size(), 16u * 16 * 4);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    // The expected picture has alpha 0 where nothing is drawn. Pillow reports this
                    // page as opaque everywhere, so the alpha is set to 255 before comparing.
                    std::array<uint8_t, 4> want = expected_pixel(p, x, y, 16, !colour);
                    want[3] = 255;
                    const uint8_t* got = &rgba[(y * 16 + x) * 4];
                    ASSERT_EQ(std::vector<uint8_t>(got, got + 4),
                              std::vector<uint8_t>(want.begin(), want.end()))
                        << x << "," << y;
                }
        }
    }
}

// Writes cursors in white and in colour and loads each size back with libXcursor, the library that
// X programs use for cursor files. The hot cell (3, 9) is off the diagonal, so swapped coordinates
// would show.
TEST_F(PictarnIcon, XcursorReadBackByLibXcursor) {
    const Picture p = mixed();
    const std::string icn = write_icn("m.icn", p);
    struct Case {
        std::vector<std::string> options;
        std::vector<int> sizes;
    };
    // The second case names no size and pins the default list. In the third, 33 is given twice and
    // 256 comes first, and the expected sizes are 17, 33 and 256.
    const std::vector<Case> cases = {
        {{"--size", "16"}, {16}},
        {{}, {24, 28, 32, 40, 48, 56, 64, 72, 80, 88, 96}},
        {{"--size", "256", "--sizes", "17,33", "--size", "33"}, {17, 33, 256}},
    };
    for (const Case& c : cases)
        for (const bool colour : {false, true}) {
            // The number of sizes, 1, 11 or 3, keeps the names of the cases apart, so no run can
            // be judged by a file from an earlier one.
            const std::string out = at("cursor" + std::to_string(c.sizes.size()) + (colour ? "c" : "w"));
            std::vector<std::string> args = {"to-xcursor", icn, out, "--hotspot", "3,9"};
            args.insert(args.end(), c.options.begin(), c.options.end());
            if (colour) args.push_back("--colour");
            const Ran r = tool(args);
            ASSERT_EQ(r.status, 0) << r.err;
            // For one 16 x 16 image the Xcursor layout gives 16 bytes of file header, 12 for the
            // table entry, 36 for the image header and 16 * 16 * 4 = 1024 of pixels, 1088 in all.
            if (c.sizes == std::vector<int>{16}) {
                EXPECT_EQ(fs::file_size(out), 1088u);
            }
            for (const int size : c.sizes) {
                SCOPED_TRACE(std::to_string(size) + (colour ? " colour" : " white"));
                XcursorImages* images = XcursorFilenameLoadImages(out.c_str(), size);
                expect_xcursor_image(images, size, {3, 9}, p, !colour);
                // A load that failed gives a null pointer. It is still handed to the check above,
                // but there is nothing to free.
                if (images) XcursorImagesDestroy(images);
            }
        }
}

TEST_F(PictarnIcon, XcursorDefaultHotSpotIsApplys) {
    const std::string icn = write_icn("a.icn", arrow());
    ASSERT_EQ(tool({"to-xcursor", icn, at("a"), "--size", "48", "--size", "24"}).status, 0);
    // The default hot cell is (5, 0). At 48 it starts at 5 * 48 / 16 = 15; at 24 the exact value
    // is 7.5, and the division rounds down to 7.
    for (const auto& [size, x] : std::map<int, unsigned>{{48, 15}, {24, 7}}) {
        XcursorImage* image = XcursorFilenameLoadImage(at("a").c_str(), size);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->xhot, x);
        EXPECT_EQ(image->yhot, 0u);
        XcursorImageDestroy(image);
    }
}

// Runs the tool on bad input files, unusable outputs and wrong command lines. Status 1 means that
// the command was understood but a file could not be read, accepted or written; status 2 means
// that the command line itself was wrong.
TEST_F(PictarnIcon, ErrorsSayOneLineAndLeaveNoOutput) {
    const std::string good = write_icn("good.icn", mixed());
    std::ofstream(at("short.icn"), std::ios::binary) << std::string(100, '\x01');
    const std::string wide = write_png("wide.png", std::vector<uint8_t>(32 * 32 * 4, 0), 32);
    // Fills the alpha byte with 128 as well, so the very first pixel is a half-transparent grey
    // and the refusal must name (0, 0).
    std::vector<uint8_t> grey(16 * 16 * 4, 128);
    const std::string off = write_png("off.png", grey, 16);
    std::vector<uint8_t> semi(16 * 16 * 4);
    // Paints the whole image in opaque (170, 0, 0), which is exactly colour 4, so that the one
    // pixel changed next is the only reason for a refusal.
    for (size_t i = 0; i < semi.size(); i += 4) semi[i] = 170, semi[i + 3] = 255;
    // Pixel (7, 2) is number 39, and its alpha is byte 159. Without --nearest an alpha of 254 is
    // refused, although the colour itself is on the palette.
    semi[(2 * 16 + 7) * 4 + 3] = 254;  // colour 4, all but opaque, at (7, 2)
    const std::string nearly = write_png("semi.png", semi, 16);
    // An existing directory as output gets past the parsing of the command line and fails when the
    // file is to be written, so it expects status 1.
    fs::create_directory(at("outdir"));
    const std::string out = at("out.x");

    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // Values that begin with a dash, "-1,2" and "-32", must be taken as the option's value and
    // refused under that option's name, not reported as unknown options. The limits are tried just
    // outside: 0 and 65 for --scale, 15 and 257 for --size. Empty list items are refused at the
    // middle, at the end and as the whole value.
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
        {{"to-xcursor", good, out, "--size", "15"}, 2, "--size"},
        {{"to-xcursor", good, out, "--size", "257"}, 2, "--size"},
        {{"to-cur", good, out, "--size", "24.5"}, 2, "--size"},
        {{"to-cur", good, out, "--size", "-32"}, 2, "--size"},
        {{"to-cur", good, out, "--sizes", "32,,48"}, 2, "--sizes"},
        {{"to-xcursor", good, out, "--sizes", "32,48,"}, 2, "--sizes"},
        {{"to-xcursor", good, out, "--sizes="}, 2, "--sizes"},
        {{"to-xcursor", good, out, "--sizes", "24 32"}, 2, "--sizes"},
        {{"to-png", good, out, "--size", "15"}, 2, "--size needs whole numbers from 16 to 256"},
        {{"to-png", good, out, "--size", "257"}, 2, "--size"},
        {{"to-png", good, out, "--size", "32", "--scale", "2"}, 2, "--size or --scale, not both"},
        {{"to-png", good, out, "--size", "32", "--size", "48"}, 2, "takes one --size"},
        {{"to-png", good, out, "--sizes", "32"}, 2, "unknown option"},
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
        expect_error(tool(c.args), c.status, c.says);
        // The cases share this output name, so the check has to follow every run: a file left by
        // one case would otherwise be blamed on a later one.
        EXPECT_FALSE(fs::exists(out));
        EXPECT_TRUE(fs::is_directory(at("outdir")));
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

// Names the input as the output in several ways. Comparing the two paths as text would catch just
// the plain ones; the detour through sub, the hard link and the symbolic link have other names and
// need a comparison of the files themselves.
TEST_F(PictarnIcon, InputIsNeverWrittenOver) {
    const std::string icn = write_icn("in.icn", mixed());
    ASSERT_EQ(tool({"to-png", icn, at("in.png")}).status, 0);
    // The directory has to exist, because the system resolves "sub/.." step by step and would not
    // find the file without it.
    fs::create_directory(at("sub"));
    fs::create_hard_link(icn, at("hard.icn"));
    fs::create_symlink(icn, at("link.icn"));
    // Read before the first case and compared after each one, so damage to either input shows in
    // the case that caused it.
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
        // The link must survive as a link: replacing it by a regular file would leave in.icn whole
        // and still destroy what the user named.
        EXPECT_TRUE(fs::is_symlink(at("link.icn")));
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

// Calls the writing functions directly, in this process, because the faults are variables in
// memory that a separately started program would not see. Each stage of a write is made to fail,
// for raw bytes and for an icon record, and the old content must remain.
TEST_F(PictarnIcon, FailedWriteLeavesTheOldFileAndNoNewOne) {
    const std::string target = at("target");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    std::ofstream(target, std::ios::binary) << "old";
    icon_record record{};
    struct Case {
        const char* name;
        // A pointer to a member, so that the table can name the counter to set and one loop can
        // serve the four stages.
        int binfile::Faults::*counter;
    };
    const Case cases[] = {{"create", &binfile::Faults::create},
                          {"write", &binfile::Faults::write},
                          {"close", &binfile::Faults::close},
                          {"replace", &binfile::Faults::replace}};
    for (const Case& c : cases)
        for (const bool icn : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (icn ? " icn" : " bytes"));
            // The faults are shared state that outlives a call, so they are cleared before one is
            // set; otherwise a fault from the previous round could still be pending.
            binfile::faults = {};
            binfile::faults.*c.counter = 1;
            std::string error;
            const bool ok =
                icn ? pictarn_icon::write_icn_whole(target, record, error)
                    : pictarn_icon::write_whole(target, std::vector<uint8_t>(5000, 7), error);
            EXPECT_FALSE(ok);
            // The message must name the target itself, the path the caller knows.
            EXPECT_NE(error.find(target), std::string::npos) << error;
            EXPECT_EQ(read_bytes(target), old);
            EXPECT_EQ(leftovers(), std::vector<std::string>{});
        }
    // Clears the last fault so that the closing write can succeed. It shows that the same target
    // can still be replaced after the failed attempts, and that the new content takes over
    // completely.
    binfile::faults = {};
    std::string error;
    ASSERT_TRUE(pictarn_icon::write_whole(target, {1, 2, 3, 4}, error)) << error;
    EXPECT_EQ(read_bytes(target), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// The tool's output goes to a pipe here, so no escape sequences may appear: a cell is two
// characters, ".." for 0 or its hex digit twice, and a row is 32 characters and a newline.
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
    // Written out by hand so that the check does not rest on low4: the first cell is 0, then 16
    // gives 0, -1 gives F and 0x7FFA gives A.
    EXPECT_EQ(r.out.substr(0, 8), "....FFAA");
    EXPECT_EQ(r.err, "");
}

// Runs the program on a pseudo-terminal, since it uses colours when its output is a terminal. The
// output is collected first and then parsed cell by cell.
TEST_F(PictarnIcon, ShowOnATerminalUsesColours) {
    const Picture p = mixed();
    const std::string icn = write_icn("s.icn", p);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    // The child becomes the tool. If exec fails it leaves by _exit, so that it does not return
    // into the test run as a second copy; 127 then shows up as a failed status in the parent.
    if (pid == 0) {
        ::execl(PICTARN_ICON_BIN, PICTARN_ICON_BIN, "show", icn.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string text;
    char buf[4096];
    // Reading comes before waitpid, because a child that fills the terminal's buffer would block
    // and never exit. On Linux the read fails once the child has closed its side, so the loop ends
    // on an error as well as on 0.
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    // The terminal turns each newline into a carriage return and a newline. The returns are
    // removed so that the line lengths below are those the program wrote.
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
            // The first 'm' after the start ends the colour sequence, so the code runs from i up
            // to and including it, whatever numbers it holds.
            const size_t m = line.find('m', i);
            ASSERT_NE(m, std::string::npos);
            const std::string code = line.substr(i, m + 1 - i);
            // Six characters: two spaces, which show as a block of the background colour, and the
            // four of the reset. That is why the next cell begins at m + 7.
            ASSERT_EQ(line.substr(m + 1, 6), "  \x1b[0m");
            // A colour met again must use the sequence it had before, so that equal cells look
            // equal.
            if (code_of.count(c)) {
                EXPECT_EQ(code_of[c], code) << "colour " << c;
            }
            code_of[c] = code;
            i = m + 7;
        }
        // The cells must use up the line exactly, with nothing after the sixteenth.
        EXPECT_EQ(i, line.size());
    }
    EXPECT_EQ(y, 16);
    std::set<std::string> distinct;
    for (const auto& [c, code] : code_of) distinct.insert(code);
    // The picture has to contain all 15 drawn colours for the comparison to cover them. An equal
    // number of distinct sequences then means that no two colours share one.
    EXPECT_EQ(code_of.size(), 15u);
    EXPECT_EQ(distinct.size(), 15u);
}

// The same text is wanted in two places: an empty command line is an error, with status 2 and the
// text on the error output, while --help is a request, with status 0 and the text on standard
// output. Help also wins over the missing file names of to-png.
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
    // With an error code the iterator does not throw for a missing directory but starts at its
    // end, so the list is empty and the caller can skip its test.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(samples, ec))
        if (e.path().extension() == ".txt") found.push_back(e.path());
    // Directory order is unspecified; sorting makes the designs run in the same order everywhere.
    std::sort(found.begin(), found.end());
    return found;
}

// Returns true only for exactly 16 rows of 16 hex digits. On false the picture may already be
// partly filled and must not be used. A file that cannot be opened yields no rows and so gives
// false too.
bool parse_design(const fs::path& file, Picture& p) {
    std::ifstream in(file);
    int y = 0;
    for (std::string line; std::getline(in, line);) {
        // Trailing white space goes first, which also removes the carriage return of files with
        // Windows line ends. The cast is needed because isspace is undefined for negative char
        // values.
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // The row count is tested before anything is stored, so a seventeenth row is refused and
        // not written past the end of the cells.
        if (y == 16 || line.size() != 16) return false;
        for (int x = 0; x < 16; ++x) {
            const char ch = line[static_cast<size_t>(x)];
            // stoi throws on a character that is no digit, so the check has to come before the
            // conversion. Each digit is converted alone: 'A' gives 10.
            if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
            p.cells[y][x] = static_cast<int16_t>(std::stoi(std::string(1, ch), nullptr, 16));
        }
        ++y;
    }
    return y == 16;
}

// Takes each design through the PNG, CUR and Xcursor outputs. The Xcursor image is compared in
// every case, the PNG only where ImageMagick is installed, so the test is of use without it.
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
        const Ran cur = tool({"to-cur", icn, at(name + ".cur"), "--size", "16"});
        ASSERT_EQ(cur.status, 0) << cur.err;
        // The size of a CUR file with a single two-colour 16 page does not depend on the picture.
        EXPECT_EQ(fs::file_size(at(name + ".cur")), 198u);
        const Ran xcur = tool({"to-xcursor", icn, at(name), "--colour", "--size", "32"});
        ASSERT_EQ(xcur.status, 0) << xcur.err;
        XcursorImage* image = XcursorFilenameLoadImage(at(name).c_str(), 32);
        ASSERT_NE(image, nullptr);
        // No --hotspot is given, so the hot cell is (5, 0) and starts at 5 * 32 / 16 = 10.
        EXPECT_EQ(image->xhot, 10u);
        EXPECT_EQ(image->yhot, 0u);
        // The pixels are copied out before the image is destroyed, because the comparison comes
        // after it.
        const std::vector<uint8_t> rgba = rgba_of_argb(image->pixels, 32 * 32);
        XcursorImageDestroy(image);
        expect_image(rgba, p, 32, false);
        if (have_imagemagick()) expect_image(magick_rgba(at(name + ".png")), p, 64, false);
    }
}

// The samples with a tip have it where the pointer clicks, the hot spot that Apply and a
// theme without @X,Y give it: row 0, column 5, alone in its row.
TEST_F(PictarnIcon, SampleTipsAreWhereThePointerClicks) {
    // These designs are named outright, so one that is missing fails here, where the test above
    // would skip or pass it by.
    for (const char* name : {"arrow", "hand", "pen", "sword"}) {
        SCOPED_TRACE(name);
        Picture p{};
        ASSERT_TRUE(parse_design(fs::path(PICTARN_ROOT) / "data/icons/samples" / (std::string(name) + ".txt"), p));
        // Checks both halves of the rule in one comparison: column 5 must be drawn, and the other
        // fifteen columns of the row must be 0.
        for (int x = 0; x < 16; ++x) EXPECT_EQ(p.cells[0][x] != 0, x == 5) << "row 0, column " << x;
    }
}

}  // namespace
