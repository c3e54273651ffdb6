// The press that ends a menu, a dialog, a confirmation, the colour picker or a key wait
// does not reach the drawing: held on over the grid after the loop has returned, it
// paints and clears nothing until the button has been let go, while the status line and
// the preview go on following the pointer. Pressed again, it paints.
#include <string>
#include <vector>

#include "replay_harness.h"
#include "screen_text.h"

namespace {

class ReleaseBeforePainting : public ReplayTest {};

// The pointer moved to (x, y) with the buttons up, then the left button pressed there and
// held for ten polls.
std::string press_and_hold(int x, int y) { return at(x, y, 4) + press(x, y, 1, 20); }

std::string status_of(int r, int c) { return std::to_string(r) + "," + std::to_string(c); }

struct Way {
    const char* name;
    std::string open;  // brings up the menu, dialog or wait
    // Ends it with the left button down at (x, y), held there for several passes of the
    // main loop after the loop has returned.
    std::string close_and_hold;
    int x, y;
    int held_colour;   // what the cell under the pointer shows meanwhile
    int paint_colour;  // the drawing colour afterwards
};

TEST_F(ReleaseBeforePainting, EveryWayBackToTheMainLoop) {
    int16_t picture[16][16];
    for (auto& row : picture)
        for (int16_t& v : row) v = 9;
    // Listed first, before the files the Save cases leave.
    write("a.icn", stored(picture));
    const Way ways[] = {
        {"Save, OK", click(553, 178, 1, 2, 20) + "type mine\nkey 13\n" + wait(300), press_and_hold(255, 262), 255, 262, 0, 15},
        {"Save, CANCEL", click(553, 178, 1, 2, 20) + "type mine\nkey 13\n" + wait(300), press_and_hold(320, 262), 320, 262, 0,
         15},
        {"Open, OK", click(580, 178, 1, 2, 20) + click(250, 209, 1, 2, 20), press_and_hold(365, 241), 365, 241, 9, 15},
        {"Open, CANCEL", click(580, 178, 1, 2, 20) + click(250, 209, 1, 2, 20), press_and_hold(360, 261), 360, 261, 0, 15},
        {"exit confirmation, [N]", click(630, 10, 1, 2, 20), press_and_hold(320, 262), 320, 262, 0, 15},
        {"New, [Y] and the restart", click(553, 207, 1, 2, 20), press_and_hold(285, 262), 285, 262, 0, 15},
        {"colour picker, light green", click(560, 235, 1, 2, 20), press_and_hold(247, 247), 247, 247, 0, 10},
        {"File menu closed by a press on the grid", click(20, 30, 1, 2, 20), press_and_hold(250, 200), 250, 200, 0, 15},
        {"Options menu closed by a press on the grid", click(80, 30, 1, 2, 20), press_and_hold(250, 200), 250, 200, 0, 15},
        // Apply's beep and key wait; meanwhile the pointer goes to the grid with the button
        // down, and stays so after the key.
        {"Apply's key wait", "", at(580, 148, 4) + press(580, 148, 1, 2) + press(250, 200, 1, 600) +
                                     "key 32\n" + wait(20),
         250, 200, 0, 15},
        // The About screen reads the key after its first line has faded in and out (7.7 s);
        // the restart then finds the button down on the grid.
        {"About screen and its restart", "",
         click(140, 30, 1, 2, 20) + press(250, 200, 1, 100) + "key 32\n" + wait(9000), 250, 200, 0, 15},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        const int r = layout::cell_row(w.y), c = layout::cell_column(w.x);
        // Cell (0,0) painted first, then the pointer away from the grid and the tools.
        const std::string script = click(cx(0), cy(0), 1, 2, 20) + at(100, 440, 10) + w.open + w.close_and_hold +
                                   "indices held.bin\n" +
                                   // Dragged to the next cell with the button still down.
                                   press(cx(c + 1), cy(r), 1, 10) + "indices moved.bin\n" +
                                   // Let go, and pressed again.
                                   at(cx(c + 1), cy(r), 10) + press(cx(c + 1), cy(r), 1, 4) +
                                   at(cx(c + 1), cy(r), 10) + "indices again.bin\n";
        const Outcome o = run(script);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_TRUE(o.events("exit").empty());
        const Screen held = screen("held.bin"), moved = screen("moved.bin"), again = screen("again.bin");
        // The loop has returned: no box, no menu, no About screen.
        EXPECT_NE(held.at(250, 184), 14) << "the message box's frame";
        EXPECT_NE(held.at(250, 192), 3) << "the message box's title bar";
        EXPECT_EQ(held.at(300, 3), 3) << "the title bar";
        EXPECT_TRUE(held.all(10, 39, 110, 103, 0)) << "the menus' place";

        EXPECT_TRUE(square_is(held, r, c, w.held_colour));
        EXPECT_EQ(preview_at(held, r, c), w.held_colour);
        EXPECT_EQ(text_mismatch(held, 5, 464, status_of(r, c), 3, 0, 8), "");
        // The status line follows the pointer; nothing is painted on the way.
        EXPECT_EQ(first_difference(held, moved, layout::grid_lines), "");
        EXPECT_EQ(text_mismatch(moved, 5, 464, status_of(r, c + 1), 3, 0, 8), "");
        // Pressed again after a release, the press paints its cell, and only that.
        Screen expected = held;
        expected.fill(layout::cell_inside(r, c + 1), w.paint_colour);
        EXPECT_EQ(first_difference(expected, again, layout::grid_lines), "");
        EXPECT_EQ(preview_at(again, r, c + 1), w.paint_colour);
        EXPECT_EQ(preview_at(again, r, c), w.held_colour);
    }
}

TEST_F(ReleaseBeforePainting, AnOpenedPictureIsSavedAsItWas) {
    // Open's OK lies over cell (7,10), held there for ten polls and let go; Save then
    // writes the picture as the file held it.
    int16_t picture[16][16];
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) picture[r][c] = static_cast<int16_t>(1 + (r + c) % 14);
    write("in.icn", stored(picture));
    const Outcome o = run(click(580, 178, 1, 2, 20) + click(250, 209, 1, 2, 20) + press_and_hold(365, 241) + at(365, 241, 10) + click(553, 178, 1, 2, 20) + "type out\nkey 13\n" + wait(300) + click(255, 262, 1, 2, 20) +
                          at(100, 440, 10));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(bytes("out.icn"), stored(picture));
}

TEST_F(ReleaseBeforePainting, TheToolsStillTakeTheHeldButton) {
    // [N] held, then dragged onto the Default tool without letting go: the grid waited,
    // but the tool hands its pointer over on every pass the button is down on it.
    const Outcome o = run(click(630, 10, 1, 2, 20) + press_and_hold(320, 262) + press(550, 150, 1, 10) +
                          at(550, 150, 10));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_GE(o.events("cursor").size(), 3u);
}

}  // namespace
