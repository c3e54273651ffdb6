// New with its confirmation and the restart it ends in; the colour picker behind the swatch.
#include <map>
#include <string>
#include <vector>

#include "replay_harness.h"
#include "screen_text.h"

namespace {

class NewDrawing : public ReplayTest {};
class ColorPicker : public ReplayTest {};

const std::string kNewTool = click(553, 207, 1, 2, 20);
const std::string kUndoTool = click(580, 205, 1, 2, 20);
const std::string kYes = click(280, 262, 1, 2, 20);

bool box_open(const Screen& s) { return s.at(300, 192) == 3 && s.at(300, 184) == 14; }

// Cell (r, c) of the grid shows colour c_ inside its red lines.
::testing::AssertionResult cell_is(const Screen& s, int r, int c, int colour) {
    const int n = s.count(layout::cell_inside(r, c), colour);
    if (n == 19 * 19) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "cell " << r << "," << c << " has " << n << " of 361 pixels in colour "
                                         << colour << " (the middle is " << s.at(cx(c), cy(r)) << ")";
}

// The swatch: inside in colour inside, the outline in colour outline.
void expect_swatch(const Screen& s, int inside, int outline) {
    EXPECT_TRUE(s.all(layout::swatch.inner(), inside)) << "swatch at (570,245): " << s.at(570, 245);
    EXPECT_TRUE(s.edge_is(layout::swatch, outline));
}

TEST_F(NewDrawing, NoLeavesTheScreenTheDrawingTheColourAndTheUndoRecord) {
    // Cell (8,8) white, (2,3) white, then (8,8) in light magenta, so that Undo would give
    // (8,8) its white back.
    const std::string drawing = click(325, 262, 1, 2, 20) + click(225, 135, 1, 2, 20) + click(552, 255, 1, 2, 20) +
                                click(315, 250, 1, 2, 20) + click(325, 262, 1, 2, 20) + at(553, 207, 20);
    const Outcome r = run(drawing + "indices before.bin\n" + kNewTool + "indices open.bin\n" +
                          click(325, 262, 1, 2, 20) + "indices after.bin\n" + kUndoTool + "indices undo.bin\n" +
                          click(365, 300, 1, 2, 20) + "indices paint.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen before = screen("before.bin"), open = screen("open.bin");
    EXPECT_TRUE(cell_is(before, 8, 8, 13));
    EXPECT_TRUE(box_open(open));
    EXPECT_EQ(text_mismatch(open, 205, 189, "Caution!", 14, 3, 8), "");
    EXPECT_EQ(text_mismatch(open, 210, 210, "You may lose unsaved", 3, 0, 8), "");
    EXPECT_EQ(text_mismatch(open, 210, 225, "data. Continue?", 3, 0, 8), "");
    EXPECT_EQ(text_mismatch(open, 270, 260, "[Y]  [N]", 15, 0, 8), "");
    // The preview and the status line are repainted from the drawing on the pass after [N].
    EXPECT_EQ(first_difference(before, screen("after.bin")), "");
    const Screen undo = screen("undo.bin");
    EXPECT_TRUE(cell_is(undo, 8, 8, 15));
    EXPECT_TRUE(cell_is(undo, 2, 3, 15));
    EXPECT_TRUE(cell_is(screen("paint.bin"), 10, 10, 13));
    EXPECT_TRUE(r.events("exit").empty());
}

TEST_F(NewDrawing, YesBringsBackTheStartUpScreenWithTheColourAndTheUndoRecord) {
    // The reference: a fresh start with the pointer resting on cell (8,6).
    ASSERT_EQ(run(at(280, 262, 20) + "indices fresh.bin\n").status, 0);
    const Screen fresh = screen("fresh.bin");

    // Cell (2,3) white, (3,3) white, the colour light red, then (2,3) light red: Undo
    // would give (2,3) its white back.
    const std::string drawing = click(225, 135, 1, 2, 20) + click(225, 155, 1, 2, 20) + click(552, 255, 1, 2, 20) +
                                click(300, 250, 1, 2, 20) + click(225, 135, 1, 2, 20) + at(553, 207, 20);
    const Outcome r = run(drawing + kNewTool + kYes + at(280, 262, 20) + "indices restart.bin\n" + kUndoTool +
                          "indices undo.bin\n" + click(405, 355, 1, 2, 20) + "indices paint.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen restart = screen("restart.bin");
    // An empty grid, the frame and tool panel as at start-up, the swatch in light red with
    // the start-up's yellow outline.
    expect_swatch(restart, 12, 14);
    Screen expected = fresh;
    expected.fill(layout::swatch.inner(), 12);
    EXPECT_EQ(first_difference(expected, restart), "");
    // Undo right after the restart gives the recorded cell its colour on the screen; no
    // tooltip appears over Undo (the one shown at the restart still counts as shown).
    Screen undone = restart;
    undone.fill(layout::cell_inside(2, 3), 15);
    EXPECT_EQ(first_difference(undone, screen("undo.bin")), "");
    // The drawing holds the undone cell and the newly painted one, and nothing else: the
    // preview shows them on the pass over the grid.
    const Screen paint = screen("paint.bin");
    EXPECT_TRUE(cell_is(paint, 13, 12, 12));
    EXPECT_EQ(preview_at(paint, 2, 3), 15);
    EXPECT_EQ(preview_at(paint, 13, 12), 12);
    EXPECT_EQ(paint.count(layout::preview_image, 0), 254);
}

TEST_F(NewDrawing, YesWithTheButtonStillHeldPaintsTheCellUnderItOnlyWhenPressedAgain) {
    // [Y] lies over cell (8,6): held there through the restart and ten polls after it,
    // the press paints nothing; let go and pressed again, it paints in the drawing colour.
    const Outcome r = run(click(552, 255, 1, 2, 20) + click(235, 240, 1, 2, 20) + kNewTool + at(285, 262, 10) +
                          press(285, 262, 1, 20) + "indices held.bin\n" + at(285, 262, 10) + press(285, 262, 1, 4) +
                          at(285, 262, 10) + "indices after.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen held = screen("held.bin"), s = screen("after.bin");
    EXPECT_FALSE(box_open(held));
    EXPECT_TRUE(cell_is(held, 8, 6, 0));
    EXPECT_FALSE(box_open(s));
    EXPECT_TRUE(cell_is(s, 8, 6, 10));
    EXPECT_TRUE(cell_is(s, 8, 5, 0));
    EXPECT_TRUE(cell_is(s, 8, 7, 0));
}

TEST_F(NewDrawing, ATooltipShownAtTheRestartStillCountsAsShown) {
    // The "Color" tooltip goes up at (551,230), over the swatch; the picker repaints the
    // swatch light red with a white outline under it. Then New and [Y].
    const Outcome r = run(click(551, 230, 1, 2, 20) + click(300, 250, 1, 2, 20) + kNewTool + kYes + at(580, 205, 20) +
                          "indices hover.bin\n" + click(50, 300, 2, 2, 20) + "indices removed.bin\n" +
                          at(580, 205, 20) + "indices again.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen hover = screen("hover.bin"), removed = screen("removed.bin"), again = screen("again.bin");
    // After the restart: the swatch outlined in yellow and no tooltip over Undo.
    expect_swatch(hover, 12, 14);
    EXPECT_EQ(hover.count(580, 205, 595, 215, 14), 0);
    EXPECT_EQ(hover.count(597, 205, 616, 215, 14), 0);
    EXPECT_EQ(hover.count(597, 205, 616, 215, 3), 0);
    // The right press puts back what was saved under the old tooltip before the restart:
    // the swatch's white right edge there, yellow below it.
    const int right = layout::swatch.right;
    EXPECT_TRUE(removed.all(right, layout::swatch.top + 1, right, 240, 15));
    EXPECT_TRUE(removed.all(right, 241, right, layout::swatch.bottom, 14));
    Screen expected = hover;
    expected.fill({right, layout::swatch.top + 1, right, 240}, 15);
    EXPECT_EQ(first_difference(expected, removed), "");
    // Only now does a tooltip appear again: the "Undo" box from (580,205) to (616,215), and
    // nothing else changes.
    EXPECT_EQ(again.at(580, 205), 3);
    EXPECT_TRUE(again.all(580, 205, 616, 205, 3));
    EXPECT_TRUE(again.all(580, 215, 616, 215, 3));
    EXPECT_TRUE(again.all(581, 206, 582, 214, 14));
    EXPECT_GT(again.count(583, 207, 615, 214, 0), 10);
    Screen outside = again;
    for (int yy = 205; yy <= 215; ++yy)
        for (int xx = 580; xx <= 616; ++xx)
            outside.px[static_cast<size_t>(yy) * 640 + static_cast<size_t>(xx)] = uint8_t(removed.at(xx, yy));
    EXPECT_EQ(first_difference(removed, outside), "");
}

TEST_F(NewDrawing, RepeatedRestartsTakeNoMoreMemory) {
    // Both scripts have 2,000 cycles of two clicks, so that the host holds as many commands
    // in both; only the first n cycles press New and [Y], the others press empty screen.
    auto cycles = [](int n) {
        std::string s;
        for (int k = 0; k < 2000; ++k)
            s += k < n ? click(553, 207, 1, 2, 6) + click(285, 262, 1, 2, 6)
                       : click(100, 300, 1, 2, 6) + click(100, 320, 1, 2, 6);
        return s + wait(10) + "indices end.bin\n";
    };
    // Freed blocks are reused at once rather than held back by the address checker.
    const std::map<std::string, std::string> env = {{"ASAN_OPTIONS", "quarantine_size_mb=0"}};
    const long few = run(cycles(10), env).peak_kib;
    const long many = run(cycles(2000), env).peak_kib;
    ASSERT_GT(few, 0);
    ASSERT_GT(many, 0);
    EXPECT_LE(many, few + 2048) << "10 restarts " << few << " KiB, 2000 restarts " << many << " KiB";
    // Every [Y] was held for one poll only: the last restart left an empty grid.
    const Screen s = screen("end.bin");
    EXPECT_FALSE(box_open(s));
    EXPECT_TRUE(cell_is(s, 8, 6, 0));
    const int line_y = layout::grid_line_y(8);
    EXPECT_TRUE(s.all(layout::grid_lines.left, line_y, layout::grid_lines.right, line_y, 4));
}

TEST_F(ColorPicker, APressInTheGridChoosesTheColourOfItsCell) {
    struct Case {
        int x, y, colour;
    };
    // Lines belong to the cell right of and below them; the right and bottom border lines to
    // the last column and the lower row.
    const Case cases[] = {{210, 210, 1}, {384, 259, 15}, {385, 215, 8}, {385, 260, 15}, {300, 260, 12},
                          {235, 220, 2}, {220, 235, 9},  {234, 234, 1}, {359, 234, 7},  {360, 234, 8}};
    std::string script;
    int k = 0;
    for (const Case& c : cases) {
        script += click(552, 255, 1, 2, 20) + click(c.x, c.y, 1, 2, 20) + "indices choice" + std::to_string(k) +
                  ".bin\n" + click(cx(k), cy(14), 1, 2, 20);
        ++k;
    }
    const Outcome r = run(script + "indices cells.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen cells = screen("cells.bin");
    k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const Screen s = screen("choice" + std::to_string(k) + ".bin");
        EXPECT_FALSE(box_open(s));
        // The swatch in the new colour with a white outline; the next painted cell in it.
        expect_swatch(s, c.colour, 15);
        EXPECT_TRUE(cell_is(cells, 14, k, c.colour));
        ++k;
    }
}

TEST_F(ColorPicker, ShowsFourteenColoursAndWaitsForALeftPressInTheGrid) {
    const Outcome r =
        run(click(552, 255, 1, 2, 20) + "indices open.bin\n" + click(300, 220, 2, 2, 20) + click(300, 220, 3, 2, 20) +
            click(209, 220, 1, 2, 20) + click(386, 220, 1, 2, 20) + click(300, 209, 1, 2, 20) +
            click(300, 261, 1, 2, 20) + click(300, 265, 1, 2, 20) + click(250, 192, 1, 2, 20) + "indices still.bin\n" +
            click(300, 220, 1, 2, 20) + "indices chosen.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen open = screen("open.bin");
    ASSERT_TRUE(box_open(open));
    EXPECT_EQ(text_mismatch(open, 205, 189, "Select Color", 14, 3, 8), "");
    const int colours[2][7] = {{1, 2, 3, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15}};
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < 7; ++c)
            EXPECT_TRUE(open.all(layout::color_cell_lines(row, c).inner(), colours[row][c]))
                << "row " << row << " column " << c;
    const layout::Rect& cells = layout::color_cells;
    for (int k = 0; k <= 2; ++k) {
        const int yy = cells.top + layout::color_cell * k;
        EXPECT_TRUE(open.all(cells.left, yy, cells.right, yy, 15)) << yy;
    }
    for (int c = 0; c <= 7; ++c) {
        const int xx = cells.left + layout::color_cell * c;
        EXPECT_TRUE(open.all(xx, cells.top, xx, cells.bottom, 15)) << c;
    }
    // No text lines: the body outside the grid is black.
    EXPECT_TRUE(open.all(201, 201, 399, 209, 0));
    EXPECT_TRUE(open.all(201, 261, 399, 274, 0));

    // A right press, both buttons, presses outside the grid: the picker stays open.
    EXPECT_EQ(first_difference(open, screen("still.bin"), 197, 182, 407, 279), "");
    const Screen chosen = screen("chosen.bin");
    EXPECT_FALSE(box_open(chosen));
    expect_swatch(chosen, 5, 15);
}

TEST_F(ColorPicker, RemovingTheColorTooltipAfterwardsLeavesTheSwatchInTheNewColour) {
    const Outcome r =
        run(at(300, 260, 20) + "indices before.bin\n" + click(560, 240, 1, 2, 20) + click(300, 260, 1, 2, 20) +
            "indices chosen.bin\n" + click(50, 300, 2, 2, 20) + "indices removed.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen before = screen("before.bin"), chosen = screen("chosen.bin"), removed = screen("removed.bin");
    // The refill paints over the tooltip inside the swatch; the rest of the tooltip stays.
    expect_swatch(chosen, 12, 15);
    EXPECT_TRUE(chosen.all(603, 241, 604, 249, 14));
    EXPECT_TRUE(chosen.all(588, 240, 605, 240, 3));
    EXPECT_TRUE(chosen.all(605, 240, 605, 250, 3));
    // Its removal puts back the tool panel around the swatch and keeps the new swatch.
    expect_swatch(removed, 12, 15);
    Screen expected = before;
    expected.fill(layout::swatch.inner(), 12);
    expected.fill_edge(layout::swatch, 15);
    EXPECT_EQ(first_difference(expected, removed), "");
}

}  // namespace
