// The graphics layer where the editor leans on it to the pixel: flood fill, polygon fill,
// saved rectangles, text placement, the line pattern and what initgraph puts back.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "layout/screen_layout.h"
#include "platform/graphics.h"

namespace {

using Pixels = std::vector<uint8_t>;

Pixels pixels_now() {
    const host::Display& d = screen_display();
    return Pixels(&d.index[0][0], &d.index[0][0] + host::kWidth * host::kHeight);
}

int px(const Pixels& p, int x, int y) { return p[static_cast<size_t>(y) * host::kWidth + static_cast<size_t>(x)]; }

// Every pixel of the rectangle (inclusive) has colour c.
bool all(int left, int top, int right, int bottom, int c) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (static_cast<int>(getpixel(x, y)) != c) return false;
    return true;
}

// The pixels outside the rectangle are as in before.
bool same_outside(const Pixels& before, int left, int top, int right, int bottom) {
    const Pixels now = pixels_now();
    for (int y = 0; y < host::kHeight; ++y)
        for (int x = 0; x < host::kWidth; ++x) {
            if (x >= left && x <= right && y >= top && y <= bottom) continue;
            if (px(now, x, y) != px(before, x, y)) return false;
        }
    return true;
}

class Graphics : public ::testing::Test {
protected:
    void SetUp() override {
        int driver = 0, mode = 0;
        initgraph(&driver, &mode, "\\tc\\bgi");
    }
    // The grid's way of drawing: red lines round a square of 19 x 19 inside pixels.
    static void red_square(int left, int top) {
        setcolor(4);
        rectangle(left, top, left + 20, top + 20);
    }
};

// ---------------------------------------------------------------------------------------
// floodfill

TEST_F(Graphics, FloodFillStopsAtTheBorderColour) {
    // Two neighbouring grid squares sharing their middle line, with some other colours
    // inside the first; the fill covers those but neither the red lines nor the neighbour.
    const layout::Rect first = layout::cell_lines(0, 0), second = layout::cell_lines(0, 1);
    const layout::Rect inside = first.inner(), neighbour = second.inner();
    setcolor(4);
    rectangle(first.left, first.top, second.right, second.bottom);
    line(first.right, first.top, first.right, first.bottom);
    putpixel(inside.left + 4, inside.top + 4, 9);
    setcolor(12);
    line(inside.left + 9, inside.top + 9, inside.left + 14, inside.top + 9);
    const Pixels before = pixels_now();
    setfillstyle(SOLID_FILL, 14);
    floodfill(inside.left + 9, inside.top + 4, 4);
    EXPECT_TRUE(all(inside.left, inside.top, inside.right, inside.bottom, 14));
    EXPECT_TRUE(all(neighbour.left, neighbour.top, neighbour.right, neighbour.bottom, 0));
    EXPECT_TRUE(same_outside(before, inside.left, inside.top, inside.right, inside.bottom));
}

TEST_F(Graphics, FloodFillReachesEveryPartOfAWindingRegion) {
    // A comb of red walls: the region winds up and down, and a fill that only follows
    // the seed's row and its neighbours once would miss the far teeth.
    setcolor(4);
    rectangle(100, 100, 200, 160);
    for (int k = 0; k < 5; ++k) {
        const int x = 110 + 20 * k;
        line(x, 100, x, 150);       // from the top, open at the bottom
        line(x + 10, 110, x + 10, 160);  // from the bottom, open at the top
    }
    const Pixels before = pixels_now();
    setfillstyle(SOLID_FILL, 2);
    floodfill(105, 155, 4);
    const Pixels after = pixels_now();
    for (int y = 0; y < host::kHeight; ++y)
        for (int x = 0; x < host::kWidth; ++x) {
            const bool inside = x > 100 && x < 200 && y > 100 && y < 160 && px(before, x, y) != 4;
            ASSERT_EQ(px(after, x, y), inside ? 2 : px(before, x, y)) << x << "," << y;
        }
}

TEST_F(Graphics, FloodFillSeedOnTheBorderColourFillsNothing) {
    red_square(180, 90);
    const Pixels before = pixels_now();
    setfillstyle(SOLID_FILL, 15);
    floodfill(180, 100, 4);  // on the square's left line
    floodfill(190, 90, 4);   // on its top line
    EXPECT_EQ(pixels_now(), before);
    // With another border colour the same red pixel is an ordinary seed.
    floodfill(180, 100, 15);
    EXPECT_EQ(getpixel(180, 100), 15u);
}

TEST_F(Graphics, FloodFillInTheColourTheRegionHasStillEnds) {
    red_square(200, 200);
    setfillstyle(SOLID_FILL, 5);
    floodfill(210, 210, 4);
    ASSERT_TRUE(all(201, 201, 219, 219, 5));
    // Refilling in the same colour ends and changes nothing.
    const Pixels before = pixels_now();
    floodfill(210, 210, 4);
    EXPECT_EQ(pixels_now(), before);
    // A region mixing the fill colour with others: the fill goes through the pixels that
    // already have its colour and covers the rest.
    putpixel(205, 205, 0);
    putpixel(218, 218, 0);
    setcolor(5);
    line(201, 212, 219, 212);  // a whole row of the fill colour across the square
    putpixel(210, 215, 9);
    floodfill(203, 203, 4);
    EXPECT_TRUE(all(201, 201, 219, 219, 5));
    EXPECT_TRUE(same_outside(before, 201, 201, 219, 219));
}

TEST_F(Graphics, FloodFillOfARegionTouchingTheScreenEdge) {
    // The screen's edge bounds the fill like a border: a red line at x 10 and y 8 leaves
    // the corner region x 0..9, y 0..7.
    setcolor(4);
    line(10, 0, 10, 8);
    line(0, 8, 10, 8);
    const Pixels before = pixels_now();
    setfillstyle(SOLID_FILL, 11);
    floodfill(3, 3, 4);
    EXPECT_TRUE(all(0, 0, 9, 7, 11));
    EXPECT_TRUE(same_outside(before, 0, 0, 9, 7));
    // A region bounded only by the edges is the whole screen but the border pixels.
    setfillstyle(SOLID_FILL, 6);
    floodfill(639, 479, 4);
    EXPECT_EQ(getpixel(0, 479), 6u);
    EXPECT_EQ(getpixel(639, 0), 6u);
    EXPECT_EQ(getpixel(11, 0), 6u);
    EXPECT_TRUE(all(0, 0, 9, 7, 11));
    EXPECT_EQ(getpixel(10, 4), 4u);
    // A seed off the screen fills nothing.
    const Pixels now = pixels_now();
    setfillstyle(SOLID_FILL, 1);
    floodfill(-1, 5, 4);
    floodfill(640, 5, 4);
    floodfill(5, 480, 4);
    EXPECT_EQ(pixels_now(), now);
}

// ---------------------------------------------------------------------------------------
// fillpoly

struct Band {
    const char* name;
    int left, top, right, bottom;
    int outline, fill;
};

void PrintTo(const Band& b, std::ostream* os) { *os << b.name; }

class FillPolyBand : public Graphics, public ::testing::WithParamInterface<Band> {};

TEST_P(FillPolyBand, InsideFilledOutlineDrawnCornersExact) {
    const Band& b = GetParam();
    // Something to see what is left alone: a checkerboard of colours 1 and 9.
    for (int y = 0; y < host::kHeight; ++y)
        for (int x = 0; x < host::kWidth; ++x) putpixel(x, y, (x + y) % 2 ? 1 : 9);
    const Pixels before = pixels_now();
    const int pts[10] = {b.left, b.top, b.right, b.top, b.right, b.bottom, b.left, b.bottom, b.left, b.top};
    setcolor(b.outline);
    setfillstyle(SOLID_FILL, b.fill);
    fillpoly(5, pts);
    EXPECT_TRUE(all(b.left + 1, b.top + 1, b.right - 1, b.bottom - 1, b.fill));
    EXPECT_TRUE(all(b.left, b.top, b.right, b.top, b.outline));
    EXPECT_TRUE(all(b.left, b.bottom, b.right, b.bottom, b.outline));
    EXPECT_TRUE(all(b.left, b.top, b.left, b.bottom, b.outline));
    EXPECT_TRUE(all(b.right, b.top, b.right, b.bottom, b.outline));
    EXPECT_TRUE(same_outside(before, b.left, b.top, b.right, b.bottom));
    // The drawing settings are left as they were set.
    EXPECT_EQ(getcolor(), b.outline);
    fillsettingstype fs;
    getfillsettings(&fs);
    EXPECT_EQ(fs.pattern, SOLID_FILL);
    EXPECT_EQ(fs.color, b.fill);
}

INSTANTIATE_TEST_SUITE_P(Outlines, FillPolyBand,
                         ::testing::Values(Band{"TitleBar", 0, 0, 639, 20, 14, 3},
                                           Band{"PreviewCaption", 540, 355, 596, 370, 14, 3},
                                           Band{"StatusStrip", 4, 460, 635, 475, 0, 0},
                                           Band{"ToolsCaption", 540, 120, 596, 135, 14, 3},
                                           Band{"ColourSwatch", layout::swatch.left, layout::swatch.top, layout::swatch.right,
                                                layout::swatch.bottom, 14, 15},
                                           Band{"SaveTooltip", 545, 169, 581, 179, 3, 14},
                                           Band{"MessageBoxBody", 200, 200, 400, 276, 7, 0}),
                         [](const ::testing::TestParamInfo<Band>& band) { return std::string(band.param.name); });

TEST_F(Graphics, BarFillsItsRectangleWithTheFillStyleAndDrawsNoOutline) {
    for (int x = 300; x < 340; ++x)
        for (int y = 200; y < 220; ++y) putpixel(x, y, 4);
    const Pixels before = pixels_now();
    setcolor(14);
    setfillstyle(SOLID_FILL, 9);
    bar(310, 205, 328, 213);  // corners included, red under it or not
    EXPECT_TRUE(all(310, 205, 328, 213, 9));
    EXPECT_TRUE(same_outside(before, 310, 205, 328, 213));
    // Corners in either order, clipped at the screen's edge, in the fill's pattern: lines
    // fill rows 0 and 1 of every four.
    setfillstyle(LINE_FILL, 2);
    bar(639, 479, 630, 470);
    for (int y = 470; y <= 479; ++y) EXPECT_TRUE(all(630, y, 639, y, (y & 3) < 2 ? 2 : 0)) << y;
}

TEST_F(Graphics, FillPolyOfFourPointsClosesTheOutline) {
    // Text entry's erased cell: (x, y), (x + 7, y), (x + 7, y + 8), (x, y + 8), the
    // closing edge back to the first point implied.
    setcolor(9);
    setfillstyle(SOLID_FILL, 9);
    for (int x = 300; x < 340; ++x)
        for (int y = 200; y < 220; ++y) putpixel(x, y, 15);
    const Pixels before = pixels_now();
    const int cell[8] = {310, 205, 317, 205, 317, 213, 310, 213};
    fillpoly(4, cell);
    EXPECT_TRUE(all(310, 205, 317, 213, 9));
    EXPECT_TRUE(same_outside(before, 310, 205, 317, 213));
    // In two colours: the closing edge at x 310 is outline, not fill.
    setcolor(4);
    setfillstyle(SOLID_FILL, 2);
    const int box[8] = {100, 100, 110, 100, 110, 106, 100, 106};
    fillpoly(4, box);
    EXPECT_TRUE(all(100, 100, 100, 106, 4));
    EXPECT_TRUE(all(110, 100, 110, 106, 4));
    EXPECT_TRUE(all(100, 100, 110, 100, 4));
    EXPECT_TRUE(all(100, 106, 110, 106, 4));
    EXPECT_TRUE(all(101, 101, 109, 105, 2));
}

// ---------------------------------------------------------------------------------------
// getimage / putimage

void scribble(int left, int top, int right, int bottom, int seed) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) putpixel(x, y, (x * 7 + y * 13 + seed) % 16);
}

TEST_F(Graphics, SavedRectangleComesBackExactly) {
    scribble(0, 0, 639, 479, 0);
    const Pixels before = pixels_now();
    // The message box's saved rectangle, in a block of exactly the reported size.
    const unsigned size = imagesize(197, 182, 407, 279);
    std::vector<unsigned char> saved(size);
    getimage(197, 182, 407, 279, saved.data());
    scribble(150, 150, 450, 300, 5);
    putimage(197, 182, saved.data(), COPY_PUT);
    const Pixels after = pixels_now();
    for (int y = 150; y <= 300; ++y)
        for (int x = 150; x <= 450; ++x) {
            const bool restored = x >= 197 && x <= 407 && y >= 182 && y <= 279;
            ASSERT_EQ(px(after, x, y), restored ? px(before, x, y) : (x * 7 + y * 13 + 5) % 16) << x << "," << y;
        }
    EXPECT_TRUE(same_outside(before, 150, 150, 450, 300));
    // Put at another place, the copy is the same pixels moved.
    putimage(10, 300, saved.data(), COPY_PUT);
    const Pixels moved = pixels_now();
    for (int y = 0; y <= 279 - 182; ++y)
        for (int x = 0; x <= 407 - 197; ++x) ASSERT_EQ(px(moved, 10 + x, 300 + y), px(before, 197 + x, 182 + y));
}

TEST_F(Graphics, SavedRectanglePartlyOffTheScreen) {
    scribble(0, 0, 639, 479, 3);
    const Pixels before = pixels_now();
    // A tooltip's rectangle reaching past the right and bottom edges, and one past the
    // left and top edges.
    for (auto [l, t, r, b] : {std::array{620, 470, 656, 480}, std::array{-10, -4, 26, 6}}) {
        std::vector<unsigned char> saved(imagesize(l, t, r, b));
        getimage(l, t, r, b, saved.data());
        setfillstyle(SOLID_FILL, 14);
        setcolor(3);
        const int pts[10] = {l, t, r, t, r, b, l, b, l, t};
        fillpoly(5, pts);
        putimage(l, t, saved.data(), COPY_PUT);
        EXPECT_EQ(pixels_now(), before) << l << "," << t;
    }
}

// ---------------------------------------------------------------------------------------
// Text

TEST_F(Graphics, BitmapTextStandsInItsEightByEightCells) {
    for (int y = 100; y < 140; ++y)
        for (int x = 80; x < 200; ++x) putpixel(x, y, 9);
    const Pixels before = pixels_now();
    setcolor(14);
    moveto(33, 44);
    // The full block fills exactly its cell, its top-left corner at the given point.
    outtextxy(100, 110, "\xDB");
    EXPECT_TRUE(all(100, 110, 107, 117, 14));
    EXPECT_TRUE(same_outside(before, 100, 110, 107, 117));
    // Letters: only glyph pixels change, in the drawing colour, within x..x+8n-1 and
    // y..y+7; the background between them stays.
    const Pixels with_block = pixels_now();
    outtextxy(120, 120, "Save");
    const Pixels now = pixels_now();
    int changed = 0;
    for (int y = 0; y < host::kHeight; ++y)
        for (int x = 0; x < host::kWidth; ++x) {
            if (px(now, x, y) == px(with_block, x, y)) continue;
            ++changed;
            ASSERT_TRUE(x >= 120 && x < 120 + 32 && y >= 120 && y < 128) << x << "," << y;
            ASSERT_EQ(px(now, x, y), 14);
        }
    EXPECT_GT(changed, 20);
    EXPECT_LT(changed, 32 * 8 / 2);
    // Each character in its own cell: "S" alone gives the first cell of "Save".
    for (int y = 130; y < 140; ++y)
        for (int x = 80; x < 200; ++x) putpixel(x, y, 9);
    outtextxy(120, 130, "S");
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(getpixel(120 + x, 130 + y), getpixel(120 + x, 120 + y)) << x << "," << y;
    // The current position does not move.
    EXPECT_EQ(getx(), 33);
    EXPECT_EQ(gety(), 44);
}

TEST_F(Graphics, SmallFontCaptionStaysInItsBar) {
    setcolor(14);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    outtextxy(543, 357, "Preview");
    outtextxy(543, 122, "Tools");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    const Pixels now = pixels_now();
    int preview = 0, tools = 0;
    for (int y = 0; y < host::kHeight; ++y)
        for (int x = 0; x < host::kWidth; ++x) {
            if (px(now, x, y) == 0) continue;
            ASSERT_EQ(px(now, x, y), 14);
            if (x >= 543 && x <= 595 && y >= 357 && y <= 369) ++preview;
            else if (x >= 543 && x <= 595 && y >= 122 && y <= 134) ++tools;
            else ADD_FAILURE() << "caption pixel at " << x << "," << y;
        }
    EXPECT_GT(preview, 25);
    EXPECT_GT(tools, 15);
    // Back in font 0, text is the 8 x 8 font again.
    outtextxy(10, 200, "\xDB");
    EXPECT_TRUE(all(10, 200, 17, 207, 14));
    EXPECT_EQ(getpixel(18, 200), 0u);
}

// ---------------------------------------------------------------------------------------
// The line pattern

TEST_F(Graphics, LineFillIsTwoRowsOfColourAndTwoOfBackground) {
    // The rows follow the screen, whatever the shape's top, and the other rows take the
    // background colour.
    setbkcolor(0);
    setcolor(7);
    setfillstyle(LINE_FILL, 4);
    const int pts[10] = {100, 101, 140, 101, 140, 131, 100, 131, 100, 101};
    fillpoly(5, pts);
    setcolor(7);
    rectangle(200, 103, 240, 133);
    floodfill(220, 120, 7);
    for (int y = 102; y <= 130; ++y) {
        const int expect = (y % 4) < 2 ? 4 : 0;
        EXPECT_TRUE(all(101, y, 139, y, expect)) << "fillpoly row " << y;
    }
    for (int y = 104; y <= 132; ++y) {
        const int expect = (y % 4) < 2 ? 4 : 0;
        EXPECT_TRUE(all(201, y, 239, y, expect)) << "floodfill row " << y;
    }
    // The emblem: a red disc whose inside carries the same rows.
    pieslice(10, 10, 0, 360, 7);
    for (int y = 7; y <= 13; ++y) {
        const int expect = (y % 4) < 2 ? 4 : 0;
        for (int x = 8; x <= 12; ++x) EXPECT_EQ(static_cast<int>(getpixel(x, y)), expect) << x << "," << y;
    }
    fillsettingstype fs;
    getfillsettings(&fs);
    EXPECT_EQ(fs.pattern, LINE_FILL);
    EXPECT_EQ(fs.color, 4);
}

// ---------------------------------------------------------------------------------------
// Palette and initgraph

// The 16 colours of the default palette as red, green and blue levels 0..63.
constexpr uint8_t kDefaultLevels[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},   {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63},  {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

TEST_F(Graphics, PaletteHasSixteenEntriesOfTheDefaultColours) {
    palettetype pal;
    getpalette(&pal);
    EXPECT_EQ(pal.size, 16);
    const signed char expect[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pal.colors[i], expect[i]) << i;
    const host::Display& d = screen_display();
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(d.level[i][k], kDefaultLevels[i][k]) << i << "/" << k;
    // Setting the register an entry names changes that colour and no other.
    setrgbpalette(pal.colors[6], 1, 2, 3);
    EXPECT_EQ((std::vector<int>{d.level[6][0], d.level[6][1], d.level[6][2]}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(d.level[4][0], 42);
    EXPECT_EQ(d.level[4][1], 0);
    setrgbpalette(pal.colors[15], 0, 0, 0);
    EXPECT_EQ(d.level[15][0], 0);
    EXPECT_EQ(d.level[14][0], 63);
}

TEST_F(Graphics, InitgraphPutsEverythingBack) {
    palettetype pal;
    getpalette(&pal);
    // What the About screen does to the palette, and drawing settings off their defaults.
    for (int i = 0; i < pal.size; ++i) setrgbpalette(pal.colors[i], i, 0, 63 - i);
    setcolor(5);
    setbkcolor(2);
    setfillstyle(LINE_FILL, 7);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    moveto(100, 50);
    scribble(0, 0, 639, 479, 1);

    int driver = 0, mode = 0;
    initgraph(&driver, &mode, "\\tc\\bgi");
    const host::Display& d = screen_display();
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) ASSERT_EQ(d.level[i][k], kDefaultLevels[i][k]) << i << "/" << k;
    palettetype again;
    getpalette(&again);
    EXPECT_EQ(std::memcmp(again.colors, pal.colors, sizeof pal.colors), 0);
    EXPECT_TRUE(all(0, 0, 639, 479, 0));
    EXPECT_EQ(getcolor(), 15);
    EXPECT_EQ(getbkcolor(), 0);
    fillsettingstype fs;
    getfillsettings(&fs);
    EXPECT_EQ(fs.pattern, SOLID_FILL);
    EXPECT_EQ(fs.color, 15);
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
    // Font 0 at size 1, text from its top-left corner, in colour 15.
    outtextxy(20, 30, "\xDB");
    EXPECT_TRUE(all(20, 30, 27, 37, 15));
    EXPECT_EQ(getpixel(28, 30), 0u);
    EXPECT_EQ(getpixel(20, 38), 0u);
    // Lines are one pixel, end points included.
    line(50, 60, 55, 60);
    EXPECT_TRUE(all(50, 60, 55, 60, 15));
    EXPECT_EQ(getpixel(56, 60), 0u);
    EXPECT_EQ(getpixel(50, 61), 0u);
}

}  // namespace
