// The drawing grid: painting and clearing cells, the status line's row and column, the
// actual-size preview and the one-step undo.
#include "replay_harness.h"

namespace {

class GridDrawing : public ReplayTest {};

// The four red lines around cell (r, c) are whole.
bool lines_around(const Screen& s, int r, int c) { return s.edge_is(layout::cell_lines(r, c), 4); }

// The 8 x 8 cell of the k-th character of the status text, as 64 colour indices.
std::vector<int> status_char(const Screen& s, int k) {
    std::vector<int> v;
    for (int y = 464; y < 472; ++y)
        for (int x = 5 + 8 * k; x < 13 + 8 * k; ++x) v.push_back(s.at(x, y));
    return v;
}

// The status line holds a text of n characters in colour 3 on a blanked strip inside its
// yellow frame, and nothing else.
void expect_status(const Screen& s, int n, const std::string& what) {
    EXPECT_TRUE(s.all(3, 459, 636, 459, 14)) << what;
    EXPECT_TRUE(s.all(3, 476, 636, 476, 14)) << what;
    EXPECT_TRUE(s.all(3, 459, 3, 476, 14)) << what;
    EXPECT_TRUE(s.all(636, 459, 636, 476, 14)) << what;
    int text = 0;
    for (int y = 460; y <= 475; ++y)
        for (int x = 4; x <= 635; ++x) {
            const int v = s.at(x, y);
            const bool in_text = x >= 5 && x < 5 + 8 * n && y >= 464 && y < 472;
            if (v == 3 && in_text) {
                ++text;
                continue;
            }
            ASSERT_EQ(v, 0) << what << " at " << x << "," << y;
        }
    EXPECT_GT(text, 4 * n) << what;
    // Every character cell holds some of the text.
    for (int k = 0; k < n; ++k) EXPECT_GT(s.count(5 + 8 * k, 464, 12 + 8 * k, 471, 3), 2) << what << " char " << k;
}

// Every pixel outside the listed rectangles is the same in both screens.
using layout::Rect;
void expect_same_except(const Screen& a, const Screen& b, std::initializer_list<Rect> except, const std::string& what) {
    int diffs = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            bool skip = false;
            for (const Rect& e : except) skip |= e.contains(x, y);
            if (!skip && a.at(x, y) != b.at(x, y) && ++diffs <= 5)
                ADD_FAILURE() << what << ": pixel " << x << "," << y << " " << a.at(x, y) << " -> " << b.at(x, y);
        }
    EXPECT_EQ(diffs, 0) << what;
}

constexpr Rect kStatus{0, 459, 639, 479};
constexpr Rect kPreview = layout::preview_image;
// The "Undo" tooltip, shown by a press on the Undo tool at (580, 205).
constexpr Rect kUndoTip{580, 205, 616, 215};
Rect square(int r, int c) { return layout::cell_inside(r, c); }

// ---------------------------------------------------------------------------------------

TEST_F(GridDrawing, PaintAndClearACell) {
    const Outcome r =
        run("indices start.bin\n" + click(cx(7), cy(5), 1, 4, 6) + at(600, 300, 10) + "indices painted.bin\n" +
            click(cx(7), cy(5), 2, 4, 6) + at(600, 300, 10) + "indices cleared.bin\nshot p.ppm\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen start = screen("start.bin"), painted = screen("painted.bin"), cleared = screen("cleared.bin");

    // The square's inside takes the drawing colour, its red lines stay, its neighbours stay
    // black, and the preview shows the cell.
    EXPECT_TRUE(square_is(painted, 5, 7, 15));
    EXPECT_TRUE(lines_around(painted, 5, 7));
    for (auto [nr, nc] : {std::pair{4, 7}, {6, 7}, {5, 6}, {5, 8}}) EXPECT_TRUE(square_is(painted, nr, nc, 0));
    EXPECT_EQ(preview_at(painted, 5, 7), 15);
    EXPECT_EQ(painted.count(kPreview, 15), 1);
    EXPECT_EQ(painted.count(kPreview, 0), 255);
    expect_status(painted, 3, "5,7");
    expect_same_except(start, painted, {square(5, 7), kPreview, kStatus}, "painting");

    // The right button clears it again: black inside, lines whole, preview black.
    EXPECT_TRUE(square_is(cleared, 5, 7, 0));
    EXPECT_TRUE(lines_around(cleared, 5, 7));
    EXPECT_TRUE(cleared.all(kPreview, 0));
    expect_status(cleared, 3, "5,7");
    expect_same_except(start, cleared, {kStatus}, "clearing");
    // Every hide of the pointer around a fill was paired with a show: the driver's arrow
    // is on the screen, its white second column at (601, 301).
    EXPECT_EQ(shot("p.ppm").at(601, 301), 0xFFFFFFu);
}

TEST_F(GridDrawing, StatusLineShowsRowAndColumn) {
    // Merely hovering writes the cell; a short text after a long one leaves nothing of it.
    const Outcome r = run(at(cx(15), cy(15), 10) + "indices long.bin\n" + at(cx(0), cy(0), 10) + "indices short.bin\n" +
                          at(cx(10), cy(3), 10) + "indices mid.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen lng = screen("long.bin"), shrt = screen("short.bin"), mid = screen("mid.bin");
    expect_status(lng, 5, "15,15");
    expect_status(shrt, 3, "0,0");
    expect_status(mid, 4, "3,10");
    // "15,15": the digits repeat in cells 0/3 and 1/4, with a comma in between.
    EXPECT_EQ(status_char(lng, 0), status_char(lng, 3));
    EXPECT_EQ(status_char(lng, 1), status_char(lng, 4));
    EXPECT_NE(status_char(lng, 0), status_char(lng, 1));
    // "0,0" and "3,10": the same comma; the 0 of the first is the 0 of "10".
    EXPECT_EQ(status_char(shrt, 1), status_char(lng, 2));
    EXPECT_EQ(status_char(shrt, 0), status_char(shrt, 2));
    EXPECT_EQ(status_char(mid, 1), status_char(lng, 2));
    EXPECT_EQ(status_char(mid, 2), status_char(lng, 0));
    EXPECT_EQ(status_char(mid, 3), status_char(shrt, 0));
    EXPECT_NE(status_char(mid, 0), status_char(shrt, 0));
    // Nothing in the grid or the preview changed.
    EXPECT_TRUE(shrt.all(kPreview, 0));
    EXPECT_TRUE(square_is(lng, 15, 15, 0));
}

TEST_F(GridDrawing, PressOnAnInnerLineChangesTheSquareOfTheCellBesideIt) {
    // A point on an inner line belongs to the cell right of a vertical line and below a
    // horizontal one. Painting, clearing and Undo there fill that cell's square between
    // its lines, and the lines stay whole.
    struct Case {
        int x, y, row, column;
    };
    const Case cases[] = {{layout::grid_line_x(1), cy(0), 0, 1},
                          {cx(0), layout::grid_line_y(1), 1, 0},
                          {layout::grid_line_x(2), layout::grid_line_y(2), 2, 2},
                          {layout::grid_line_x(15), layout::grid_line_y(15), 15, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const std::string away = at(600, 300, 10);
        const Outcome r = run("indices start.bin\n" + click(c.x, c.y, 1, 4, 6) + away + "indices painted.bin\n" +
                              click(c.x, c.y, 2, 4, 6) + away + "indices cleared.bin\n" + click(c.x, c.y, 1, 4, 6) +
                              away + click(580, 205, 1, 2, 10) + "indices undone.bin\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const Screen start = screen("start.bin"), painted = screen("painted.bin");
        const Screen cleared = screen("cleared.bin"), undone = screen("undone.bin");
        EXPECT_TRUE(square_is(painted, c.row, c.column, 15));
        EXPECT_TRUE(grid_lines_whole(painted));
        EXPECT_EQ(preview_at(painted, c.row, c.column), 15);
        EXPECT_EQ(painted.count(kPreview, 15), 1);
        expect_same_except(start, painted, {square(c.row, c.column), kPreview, kStatus}, "painting on the line");
        EXPECT_TRUE(square_is(cleared, c.row, c.column, 0));
        expect_same_except(start, cleared, {kStatus}, "clearing on the line");
        // The run of changes began on black: Undo gives the square its black back.
        EXPECT_TRUE(square_is(undone, c.row, c.column, 0));
        EXPECT_TRUE(grid_lines_whole(undone));
    }
}

TEST_F(GridDrawing, ARedCellShowsItsColourAndTakesEveryLaterOne) {
    // Red, the colour of the lines, only comes from a file: cells (3, 3) and (3, 4) of
    // a.icn. Their squares show red between whole lines, and every later change of them
    // (painting, clearing, Undo, another Open) shows in the square.
    int16_t red[16][16] = {}, ones[16][16];
    red[3][3] = red[3][4] = 4;
    for (auto& row : ones)
        for (auto& cell : row) cell = 1;
    write("a.icn", stored(red));
    write("b.icn", stored(ones));
    const std::string away = at(600, 300, 10) + click(600, 300, 2, 2, 10);  // and the tooltip removed
    auto open = [&](int list_row) {
        return click(580, 178, 1, 2, 10) + click(250, layout::open_list_name(list_row).y + 2, 1, 2, 10) + click(360, 241, 1, 2, 10) + away;
    };
    const Outcome r = run(open(0) + "indices opened.bin\n" + click(cx(3), cy(3), 1, 4, 6) + away +
                          "indices painted.bin\n" + click(cx(3), cy(3), 2, 4, 6) + away + "indices cleared.bin\n" +
                          click(580, 205, 1, 2, 10) + away + "indices undone.bin\n" + open(1) +
                          "indices reopened.bin\n" + click(cx(4), cy(3), 1, 4, 6) + away + "indices last.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen opened = screen("opened.bin"), painted = screen("painted.bin"), cleared = screen("cleared.bin");
    const Screen undone = screen("undone.bin"), reopened = screen("reopened.bin"), last = screen("last.bin");
    for (const Screen* s : {&opened, &painted, &cleared, &undone, &reopened, &last}) EXPECT_TRUE(grid_lines_whole(*s));
    EXPECT_TRUE(square_is(opened, 3, 3, 4));
    EXPECT_TRUE(square_is(opened, 3, 4, 4));
    EXPECT_TRUE(square_is(opened, 3, 2, 0));
    EXPECT_TRUE(square_is(painted, 3, 3, 15));
    EXPECT_TRUE(square_is(painted, 3, 4, 4));
    EXPECT_TRUE(square_is(painted, 3, 2, 0));
    EXPECT_TRUE(square_is(cleared, 3, 3, 0));
    EXPECT_TRUE(square_is(undone, 3, 3, 4));
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column) {
            EXPECT_TRUE(square_is(reopened, row, column, 1)) << row << "," << column;
            EXPECT_TRUE(square_is(last, row, column, row == 3 && column == 4 ? 15 : 1)) << row << "," << column;
        }
    EXPECT_EQ(preview_at(last, 3, 4), 15);
    EXPECT_EQ(preview_at(last, 3, 3), 1);
}

TEST_F(GridDrawing, OuterLinesOfTheGridDoNothing) {
    std::string script = "indices start.bin\n";
    const Rect& g = layout::grid_lines;
    for (auto [px, py] :
         {std::pair{g.left, cy(0)}, {g.right, cy(0)}, {cx(0), g.top}, {cx(0), g.bottom}, {g.left, g.top}, {g.right, g.bottom}})
        script += click(px, py, 1, 4, 6) + click(px, py, 2, 4, 6);
    const Outcome r = run(script + at(600, 300, 10) + "indices after.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Not a pixel changed: no cell, no preview, and no status line drawn.
    EXPECT_EQ(screen("after.bin").px, screen("start.bin").px);
}

TEST_F(GridDrawing, UndoGivesBackTheColourFromBeforeTheRun) {
    // A = (2, 3) painted white, then B = (9, 9): the record now names B. Then colour 2 is
    // chosen, and A is painted green and cleared: one run of changes to A. Undo gives A
    // the white it had before the run, not the green it had before its last change.
    const Outcome r = run(click(cx(3), cy(2), 1, 4, 6) + click(cx(9), cy(9), 1, 4, 6) +
                          // the colour picker, from the swatch; colour 2 is row 0, column 1
                          click(560, 240, 1, 2, 10) + click(240, 215, 1, 2, 10) +
                          // remove the "Color" tooltip with a right press off the grid
                          at(600, 300, 10) + click(600, 300, 2, 2, 10) + "indices before.bin\n" +
                          click(cx(3), cy(2), 1, 4, 6) + at(600, 300, 10) + "indices green.bin\n" +
                          click(cx(3), cy(2), 2, 4, 6) + at(600, 300, 10) + "indices run.bin\n" +
                          click(580, 205, 1, 2, 10) + "indices undo1.bin\n" + click(580, 205, 1, 2, 10) +
                          "indices undo2.bin\n" + at(cx(0), cy(0), 10) + "indices hover.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen before = screen("before.bin"), green = screen("green.bin"), run_end = screen("run.bin");
    const Screen undo1 = screen("undo1.bin"), undo2 = screen("undo2.bin"), hover = screen("hover.bin");
    ASSERT_EQ(before.at(555, 235), 2) << "the swatch shows the chosen colour";
    ASSERT_TRUE(square_is(before, 2, 3, 15));
    ASSERT_TRUE(square_is(before, 9, 9, 15));
    EXPECT_TRUE(square_is(green, 2, 3, 2));
    EXPECT_TRUE(square_is(run_end, 2, 3, 0));
    EXPECT_TRUE(square_is(undo1, 2, 3, 15));
    EXPECT_TRUE(lines_around(undo1, 2, 3));
    EXPECT_TRUE(square_is(undo1, 9, 9, 15));
    // Undo leaves the preview alone: it shows the cleared cell until the pointer is back
    // over the grid.
    EXPECT_EQ(preview_at(undo1, 2, 3), 0);
    EXPECT_EQ(preview_at(hover, 2, 3), 15);
    EXPECT_EQ(preview_at(hover, 9, 9), 15);
    // Undo is no toggle: a second one is the same as the first.
    EXPECT_EQ(undo2.px, undo1.px);
    expect_same_except(run_end, undo1, {square(2, 3), kUndoTip}, "undo");
}

TEST_F(GridDrawing, ChangingAnotherCellReplacesTheRecord) {
    const Outcome r = run(click(cx(4), cy(4), 1, 4, 6) + click(cx(4), cy(4), 2, 4, 6) + click(cx(11), cy(12), 1, 4, 6) +
                          at(600, 300, 10) + "indices before.bin\n" + click(580, 205, 1, 2, 10) + "indices undo.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen before = screen("before.bin"), undo = screen("undo.bin");
    // Only the last changed cell, (12, 11), goes back (to black); (4, 4) stays cleared.
    EXPECT_TRUE(square_is(before, 12, 11, 15));
    EXPECT_TRUE(square_is(undo, 12, 11, 0));
    EXPECT_TRUE(square_is(undo, 4, 4, 0));
    // Undo does not write the status line and fills within the red lines only.
    expect_same_except(before, undo, {square(12, 11), kUndoTip}, "undo");
}

TEST_F(GridDrawing, HoldingAButtonOverOneCell) {
    // Held for 20 passes, the left button refills (6, 6) on every pass; the record keeps
    // the black from before the first pass, so Undo clears the cell again.
    // Then (6, 6) is painted again, (1, 14) painted, and the right button held over (6, 6)
    // for 20 passes, a new run that starts from white: Undo makes it white again.
    const Outcome r = run(press(cx(6), cy(6), 1, 40) + at(600, 300, 10) + "indices held.bin\n" +
                          click(580, 205, 1, 2, 10) + "indices undo1.bin\n" + click(cx(6), cy(6), 1, 4, 6) +
                          click(cx(14), cy(1), 1, 4, 6) + press(cx(6), cy(6), 2, 40) + at(600, 300, 10) +
                          "indices cleared.bin\n" + click(580, 205, 1, 2, 10) + "indices undo2.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen held = screen("held.bin"), undo1 = screen("undo1.bin");
    const Screen cleared = screen("cleared.bin"), undo2 = screen("undo2.bin");
    EXPECT_TRUE(square_is(held, 6, 6, 15));
    EXPECT_TRUE(lines_around(held, 6, 6));
    EXPECT_EQ(preview_at(held, 6, 6), 15);
    EXPECT_TRUE(square_is(undo1, 6, 6, 0));
    EXPECT_TRUE(square_is(cleared, 6, 6, 0));
    EXPECT_TRUE(square_is(cleared, 1, 14, 15));
    EXPECT_TRUE(square_is(undo2, 6, 6, 15));
    EXPECT_TRUE(square_is(undo2, 1, 14, 15));
}

TEST_F(GridDrawing, UndoBeforeAnyChangeRefillsTheFirstSquare) {
    // Nothing changed yet: the record names cell (0, 0) with colour 0. Undo blackens that
    // square from its middle; nothing outside the grid is touched.
    const Outcome r = run("indices start.bin\n" + click(580, 205, 1, 2, 10) + "indices undo.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The tooltip of the Undo tool is the only change.
    expect_same_except(screen("start.bin"), screen("undo.bin"), {kUndoTip}, "first undo");

    // With a picture opened, the first square is visibly refilled. The picture is all
    // colour 9; Open does not touch the record.
    int16_t pic[16][16];
    for (auto& row : pic)
        for (auto& cell : row) cell = 9;
    write("all9.icn", stored(pic));
    const Outcome o =
        run(click(580, 178, 1, 2, 10) + click(250, 207, 1, 2, 10) + click(360, 241, 1, 2, 10) + at(600, 300, 10) +
            click(600, 300, 2, 2, 10) + "indices opened.bin\n" + click(580, 205, 1, 2, 10) + at(600, 300, 10) +
            click(600, 300, 2, 2, 10) + "indices undo.bin\n" + at(cx(5), cy(5), 10) + "indices hover.bin\n");
    ASSERT_EQ(o.status, 0) << o.err;
    const Screen opened = screen("opened.bin"), undo = screen("undo.bin"), hover = screen("hover.bin");
    ASSERT_TRUE(square_is(opened, 0, 0, 9));
    ASSERT_TRUE(square_is(opened, 15, 15, 9));
    EXPECT_TRUE(square_is(undo, 0, 0, 0));
    EXPECT_TRUE(lines_around(undo, 0, 0));
    expect_same_except(opened, undo, {square(0, 0)}, "undo after open");
    EXPECT_EQ(preview_at(hover, 0, 0), 0);
    EXPECT_EQ(preview_at(hover, 0, 1), 9);
    EXPECT_EQ(hover.count(kPreview, 9), 255);
}

}  // namespace
