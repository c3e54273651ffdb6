// The start-up screen and the main loop's poll, as a user of the scripted host sees them.
#include "replay_harness.h"

namespace {

class Startup : public ReplayTest {};

TEST_F(Startup, DrawsTheScreenFrame) {
    const Outcome r = run("indices s.bin\nwait 10\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen s = screen("s.bin");
    // Title bar: cyan band with a yellow outline.
    EXPECT_TRUE(s.all(0, 0, 639, 0, 14));
    EXPECT_TRUE(s.all(0, 20, 639, 20, 14));
    EXPECT_EQ(s.at(300, 3), 3);
    EXPECT_EQ(s.at(300, 18), 3);
    // The three window boxes with black outlines, the X and the two bars in yellow.
    for (int left : {625, 612, 599}) {
        EXPECT_TRUE(s.all(left, 5, left + 10, 5, 0)) << left;
        EXPECT_TRUE(s.all(left, 15, left + 10, 15, 0)) << left;
        EXPECT_TRUE(s.all(left, 5, left, 15, 0)) << left;
    }
    for (int k = 0; k <= 8; ++k) {
        EXPECT_EQ(s.at(626 + k, 6 + k), 14);
        EXPECT_EQ(s.at(634 - k, 6 + k), 14);
    }
    EXPECT_TRUE(s.all(614, 8, 620, 8, 14));
    EXPECT_TRUE(s.all(601, 12, 607, 12, 14));
    EXPECT_EQ(s.at(617, 12), 3);
    // The emblem: red outline of radius 7 about (10, 10), red lines inside on black.
    EXPECT_EQ(s.at(17, 10), 4);
    EXPECT_EQ(s.at(3, 10), 4);
    EXPECT_EQ(s.at(10, 3), 4);
    EXPECT_GT(s.count(5, 5, 15, 15, 4), 20);
    EXPECT_GT(s.count(5, 5, 15, 15, 0), 10);
    // Menu bar frame and outer frame in yellow; labels cyan with yellow first letters.
    EXPECT_TRUE(s.all(4, 20, 635, 20, 14));
    EXPECT_TRUE(s.all(4, 38, 635, 38, 14));
    EXPECT_TRUE(s.all(4, 20, 4, 38, 14));
    EXPECT_TRUE(s.all(0, 479, 639, 479, 14));
    EXPECT_TRUE(s.all(0, 20, 0, 479, 14));
    EXPECT_TRUE(s.all(639, 20, 639, 479, 14));
    EXPECT_GT(s.count(12, 27, 19, 34, 14), 5);   // "F"
    EXPECT_EQ(s.count(12, 27, 19, 34, 3), 0);
    EXPECT_GT(s.count(20, 27, 43, 34, 3), 5);    // "ile"
    EXPECT_GT(s.count(62, 27, 69, 34, 14), 5);   // "O"
    EXPECT_GT(s.count(70, 27, 117, 34, 3), 10);  // "ptions"
    EXPECT_GT(s.count(130, 27, 137, 34, 14), 5); // "H"
    EXPECT_GT(s.count(138, 27, 161, 34, 3), 5);  // "elp"
    // The title in yellow on the cyan band.
    EXPECT_GT(s.count(25, 7, 25 + 24 * 8 - 1, 14, 14), 60);
    // Preview caption bar and frame.
    EXPECT_TRUE(s.all(540, 355, 596, 355, 14));
    EXPECT_TRUE(s.all(540, 370, 596, 370, 14));
    EXPECT_TRUE(s.all(540, 406, 596, 406, 14));
    EXPECT_TRUE(s.all(540, 370, 540, 406, 14));
    EXPECT_GT(s.count(541, 356, 595, 369, 3), 400);
    EXPECT_GT(s.count(543, 357, 595, 369, 14), 20);  // "Preview"
    EXPECT_TRUE(s.all(541, 371, 595, 405, 0));
    // The status line is not drawn until the first message.
    EXPECT_TRUE(s.all(1, 459, 638, 478, 0));
    // The drawing grid: red lines, black cells.
    EXPECT_TRUE(grid_lines_whole(s));
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column) EXPECT_TRUE(square_is(s, row, column, 0)) << row << "," << column;
    // The colour swatch, white inside a yellow outline.
    EXPECT_TRUE(s.all(layout::swatch.inner(), 15));
    EXPECT_TRUE(s.edge_is(layout::swatch, 14));
}

TEST_F(Startup, PointerStaysWithinRangeAndMiddleButtonIsIgnored) {
    // Pushed far right, the pointer's hot spot stops at x 638: the driver's arrow then
    // shows its white second column at x 639 on row 1.
    const Outcome r = run(at(5000, 240, 20) + "shot a.ppm\n" + at(639, 240, 20) + "shot b.ppm\n" +
                          press(170, 100, 4, 20) + "indices c.bin\n" + press(170, 100, 7, 20) + "indices d.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(shot("a.ppm").at(639, 241), 0xFFFFFFu);
    EXPECT_EQ(shot("b.ppm").at(639, 241), 0xFFFFFFu);
    // The middle button alone, and all three buttons, change no cell; the status line
    // still shows the cell under the pointer.
    for (const char* name : {"c.bin", "d.bin"}) {
        const Screen s = screen(name);
        EXPECT_TRUE(s.all(161, 91, 179, 109, 0)) << name;
        EXPECT_GT(s.count(5, 464, 30, 471, 3), 5) << name;
    }
}

}  // namespace

namespace {

class Poll : public ReplayTest {};

TEST_F(Poll, TakesXFromOneQueryAndYAndButtonsFromTheNext) {
    // The first poll's x query at 0 ms sees (170, 100) with no button; its y query at 1 ms
    // sees the mouse moved to (190, 120) with the left button. The pass paints at (170, 120):
    // cell (1, 0), not cell (1, 1) under the moved mouse.
    const Outcome r = run(at(170, 100, 1) + press(190, 120, 1, 1) + at(300, 300, 10) + "indices s.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen s = screen("s.bin");
    EXPECT_TRUE(s.all(161, 111, 179, 129, 15));
    EXPECT_TRUE(s.all(181, 111, 199, 129, 0));
}

}  // namespace
