// The message box and the exit confirmation opened from the close box of the title bar.
#include <string>

#include "replay_harness.h"
#include "screen_text.h"

namespace {

class MessageBox : public ReplayTest {};

const std::string kCloseBox = click(630, 10, 1, 2, 20);

bool box_open(const Screen& s) { return s.at(300, 192) == 3 && s.at(300, 184) == 14; }

TEST_F(MessageBox, ExitConfirmationButtons) {
    enum Result { Exits, Stays, Closes };
    struct Case {
        int x, y, buttons;
        Result result;
    };
    const Case cases[] = {
        {272, 258, 1, Exits},  {291, 267, 1, Exits},  {271, 262, 1, Stays},  {272, 257, 1, Stays},
        {292, 262, 1, Stays},  {280, 268, 1, Stays},  {312, 258, 1, Stays},  {312, 259, 1, Closes},
        {331, 266, 1, Closes}, {331, 267, 1, Stays},  {332, 262, 1, Stays},  {311, 262, 1, Stays},
        {280, 262, 3, Stays},  {320, 262, 3, Stays},  {280, 262, 2, Stays},  {320, 262, 2, Stays},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " buttons " + std::to_string(c.buttons));
        const Outcome r =
            run(kCloseBox + "indices open.bin\n" + click(c.x, c.y, c.buttons, 2, 20) + "indices after.bin\n");
        EXPECT_TRUE(box_open(screen("open.bin")));
        if (c.result == Exits) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.events("exit"), std::vector<std::string>{"exit 0"});
            EXPECT_TRUE(r.events("end").empty());
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.events("exit").empty());
        EXPECT_EQ(r.events("end").size(), 1u);
        EXPECT_EQ(box_open(screen("after.bin")), c.result == Stays);
    }
}

// A drawing under the box: cells in white and light green, two of them reaching into the
// saved margin around the frame, and cell (5,4), whose press fell on the red line at x = 240:
// its value is white in the drawing but its square stayed black on the screen.
std::string drawing_under_the_box() {
    return click(225, 195, 1, 2, 20) + click(285, 215, 1, 2, 20) + click(190, 185, 1, 2, 20) +
           click(240, 195, 1, 2, 20) + click(552, 255, 1, 2, 20) + click(240, 250, 1, 2, 20) +
           click(345, 235, 1, 2, 20) + click(405, 275, 1, 2, 20) + at(325, 262, 20) + at(630, 10, 20);
}

TEST_F(MessageBox, NoPutsBackTheScreenUnderTheBox) {
    const Outcome r = run(drawing_under_the_box() + "indices before.bin\n" + kCloseBox + "indices open.bin\n" +
                          click(325, 262, 1, 2, 20) + "indices after.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen before = screen("before.bin"), open = screen("open.bin"), after = screen("after.bin");
    // The drawing is there, with the lines, and the box covers it.
    EXPECT_TRUE(before.all(221, 191, 239, 209, 15));
    EXPECT_TRUE(before.all(401, 271, 419, 289, 10));
    EXPECT_TRUE(square_is(before, 6, 5, 0));
    // The press on the line x = 240 painted the cell right of it.
    EXPECT_TRUE(square_is(before, 5, 4, 15));
    EXPECT_TRUE(box_open(open));

    // The box: the double yellow frame, the cyan title bar with its yellow outline, the texts.
    EXPECT_TRUE(open.edge_is(layout::box_inner_frame, 14));
    // The outer frame but for its top, which the title bar covers.
    EXPECT_TRUE(open.all(199, 276, 401, 276, 14));
    EXPECT_TRUE(open.all(199, 185, 199, 276, 14));
    EXPECT_TRUE(open.all(401, 185, 401, 276, 14));
    EXPECT_TRUE(open.all(200, 200, 400, 200, 14));
    EXPECT_EQ(text_mismatch(open, 205, 189, "Message!", 14, 3, 8), "");
    EXPECT_TRUE(open.all(201, 186, 399, 188, 3));
    EXPECT_TRUE(open.all(269, 186, 399, 199, 3));
    EXPECT_EQ(text_mismatch(open, 210, 210, "Are you sure you want", 3, 0, 8), "");
    EXPECT_EQ(text_mismatch(open, 210, 225, "to Exit?", 3, 0, 8), "");
    EXPECT_EQ(text_mismatch(open, 270, 260, "[Y]  [N]", 15, 0, 8), "");
    EXPECT_TRUE(open.all(201, 201, 399, 209, 0));
    EXPECT_TRUE(open.all(201, 233, 399, 259, 0));
    EXPECT_TRUE(open.all(201, 268, 399, 274, 0));
    // The saved rectangle is larger than the frame: its margins are not drawn over.
    EXPECT_EQ(first_difference(before, open, 197, 182, 407, 183), "");
    EXPECT_EQ(first_difference(before, open, 197, 277, 407, 279), "");
    EXPECT_EQ(first_difference(before, open, 197, 182, 198, 279), "");
    EXPECT_EQ(first_difference(before, open, 402, 182, 407, 279), "");

    // [N]: the whole screen as before the box opened (the status line shows cell 8,8 in
    // both, and the preview the same drawing).
    EXPECT_EQ(first_difference(before, after), "");
}

TEST_F(MessageBox, WithoutMemoryTheBoxOpensAndClosingRepaintsTheGridFromTheDrawing) {
    // Blocks: the "Color" tooltip, the picker's box, then the exit confirmation's box.
    const Outcome r = run(drawing_under_the_box() + "indices before.bin\n" + kCloseBox + "indices open.bin\n" +
                              click(325, 262, 1, 2, 20) + "indices after.bin\n" + kCloseBox + "indices again.bin\n",
                          {{"PICTARN_REPLAY_FAULTS", "alloc=3"}});
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen before = screen("before.bin"), open = screen("open.bin"), after = screen("after.bin");
    EXPECT_TRUE(box_open(open));
    EXPECT_EQ(text_mismatch(open, 210, 210, "Are you sure you want", 3, 0, 8), "");
    EXPECT_EQ(text_mismatch(open, 270, 260, "[Y]  [N]", 15, 0, 8), "");
    // Closing paints the covered part of the grid from the drawing, lines and squares:
    // the screen is as before the box opened.
    EXPECT_TRUE(square_is(after, 5, 4, 15));
    EXPECT_TRUE(after.edge_is(layout::cell_lines(5, 4), 4));
    EXPECT_EQ(first_difference(before, after), "");
    // The next box has its memory again.
    EXPECT_TRUE(box_open(screen("again.bin")));
}

TEST_F(MessageBox, NoWithTheButtonStillHeldLeavesTheCellUnderItUntilPressedAgain) {
    // [N] lies over cell (8,8). Held there for ten polls after the box has closed, the
    // press paints nothing; let go and pressed again, it paints.
    const Outcome r = run(kCloseBox + at(325, 262, 10) + press(325, 262, 1, 20) + "indices held.bin\n" +
                          at(325, 262, 10) + press(325, 262, 1, 4) + at(325, 262, 10) + "indices again.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.events("exit").empty());
    const Screen held = screen("held.bin"), again = screen("again.bin");
    EXPECT_FALSE(box_open(held));
    EXPECT_TRUE(held.all(321, 251, 339, 269, 0));
    EXPECT_TRUE(again.all(321, 251, 339, 269, 15));
    EXPECT_TRUE(again.all(301, 251, 319, 269, 0));
    EXPECT_TRUE(again.all(320, 250, 340, 250, 4));
}

}  // namespace
