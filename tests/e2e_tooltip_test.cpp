// Tooltips: a yellow caption box at the pointer over a tool, one at a time, removed by a
// right press with the screen under it put back exactly.
#include "replay_harness.h"

namespace {

class ToolTips : public ReplayTest {};

// A place that lies in no tool, off the grid and off the menu bar.
constexpr int kAwayX = 600, kAwayY = 300;

// The tooltip box for a text of n characters with its top-left corner at (bx, by):
// cyan outline, yellow inside, black text from (bx + 3, by + 2), and every other pixel of
// the screen as in the screen without it.
void expect_tooltip(const Screen& s, const Screen& without, int bx, int by, int n, const std::string& what) {
    const int w = 9 * n;
    EXPECT_TRUE(s.all(bx, by, bx + w, by, 3)) << what;
    EXPECT_TRUE(s.all(bx, by + 10, bx + w, by + 10, 3)) << what;
    EXPECT_TRUE(s.all(bx, by, bx, by + 10, 3)) << what;
    EXPECT_TRUE(s.all(bx + w, by, bx + w, by + 10, 3)) << what;
    int text = 0;
    for (int y = by + 1; y < by + 10; ++y)
        for (int x = bx + 1; x < bx + w; ++x) {
            const int v = s.at(x, y);
            const bool in_text = x >= bx + 3 && x < bx + 3 + 8 * n && y >= by + 2 && y < by + 10;
            if (v == 0 && in_text) {
                ++text;
                continue;
            }
            ASSERT_EQ(v, 14) << what << " at " << x << "," << y;
        }
    EXPECT_GT(text, 5 * n) << what;
    int diffs = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if ((x < bx || x > bx + w || y < by || y > by + 10) && s.at(x, y) != without.at(x, y)) ++diffs;
    EXPECT_EQ(diffs, 0) << what << ": pixels outside the box changed";
}

// ---------------------------------------------------------------------------------------

TEST_F(ToolTips, HoverShowsOneTooltipUntilARightPress) {
    const Outcome r = run("indices start.bin\n" + at(550, 175, 10) + "indices save.bin\n" + at(580, 178, 10) +
                          "indices open.bin\n" + at(kAwayX, kAwayY, 10) + click(kAwayX, kAwayY, 2, 2, 10) +
                          "indices removed.bin\nshot p.ppm\n" + at(580, 178, 10) + "indices open2.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen start = screen("start.bin"), save = screen("save.bin"), open = screen("open.bin");
    const Screen removed = screen("removed.bin"), open2 = screen("open2.bin");
    // "Save": 4 characters, a box 37 x 11 with its top-left corner at the pointer.
    expect_tooltip(save, start, 550, 175, 4, "Save");
    // Moving on to Open shows nothing new; "Save" stays where it is.
    EXPECT_EQ(open.px, save.px);
    // A right press off every tool removes it: the screen is exactly as before.
    EXPECT_EQ(removed.px, start.px);
    // The pointer, hidden while the box was drawn and removed, is shown again.
    EXPECT_EQ(shot("p.ppm").at(kAwayX + 1, kAwayY + 1), 0xFFFFFFu);
    // Now Open shows its own.
    expect_tooltip(open2, start, 580, 178, 4, "Open");
}

TEST_F(ToolTips, RightPressWithoutATooltipAndBothButtons) {
    const Outcome r = run("indices start.bin\n" + click(kAwayX, kAwayY, 2, 2, 10) + click(610, 200, 2, 2, 10) +
                          "indices nothing.bin\n" + at(575, 205, 10) + "indices undo.bin\n" + at(kAwayX, kAwayY, 10) +
                          press(kAwayX, kAwayY, 3, 20) + at(kAwayX, kAwayY, 10) + "indices both.bin\n" +
                          click(kAwayX, kAwayY, 2, 2, 10) + "indices removed.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen start = screen("start.bin");
    // With no tooltip shown, a right press changes nothing.
    EXPECT_EQ(screen("nothing.bin").px, start.px);
    const Screen undo = screen("undo.bin");
    expect_tooltip(undo, start, 575, 205, 4, "Undo");
    // Both buttons together do not remove it; the right button alone does.
    EXPECT_EQ(screen("both.bin").px, undo.px);
    EXPECT_EQ(screen("removed.bin").px, start.px);
}

TEST_F(ToolTips, EveryToolsBoxWidth) {
    struct Tool {
        const char* text;
        int x, y;
        int width;
    };
    const Tool tools[] = {{"Default", 545, 145, 64}, {"Apply", 580, 145, 46}, {"Save", 550, 175, 37},
                          {"Open", 575, 175, 37},    {"New", 550, 205, 28},   {"Undo", 575, 205, 37},
                          {"Color", 555, 235, 46}};
    std::string script = "indices start.bin\n";
    for (const Tool& t : tools)
        script += at(t.x, t.y, 10) + "indices " + std::string(t.text) + ".bin\n" + at(kAwayX, kAwayY, 10) +
                  click(kAwayX, kAwayY, 2, 2, 10);
    const Outcome r = run(script + "indices end.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen start = screen("start.bin");
    for (const Tool& t : tools) {
        const int n = static_cast<int>(std::string(t.text).size());
        ASSERT_EQ(9 * n + 1, t.width);
        expect_tooltip(screen(std::string(t.text) + ".bin"), start, t.x, t.y, n, t.text);
    }
    EXPECT_EQ(screen("end.bin").px, start.px);
    // The widest reaches: "Apply" from x 590 to 635, "Color" from y 260 to 270.
    // (Names of their own: on a file system that ignores case, "apply.bin" is "Apply.bin".)
    const Outcome edge = run(at(590, 150, 10) + "indices edge-apply.bin\n" + at(kAwayX, kAwayY, 10) +
                             click(kAwayX, kAwayY, 2, 2, 10) + at(560, 260, 10) + "indices edge-color.bin\n");
    ASSERT_EQ(edge.status, 0) << edge.err;
    expect_tooltip(screen("edge-apply.bin"), start, 590, 150, 5, "Apply at the right");
    expect_tooltip(screen("edge-color.bin"), start, 560, 260, 5, "Color at the bottom");
}

TEST_F(ToolTips, RightPressOverAToolShowsAndRemovesInOnePass) {
    // Held on Save with the right button, every pass draws "Save" and removes it again:
    // between passes the screen is as it was. Released, the tooltip stays.
    const Outcome r = run("indices start.bin\n" + press(550, 175, 2, 20) + "indices held.bin\n" + at(550, 175, 10) +
                          "indices released.bin\n" + press(550, 175, 3, 10) + "indices both.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen start = screen("start.bin");
    EXPECT_EQ(screen("held.bin").px, start.px);
    const Screen released = screen("released.bin");
    expect_tooltip(released, start, 550, 175, 4, "Save");
    EXPECT_EQ(screen("both.bin").px, released.px);
}

TEST_F(ToolTips, ScreenUnderTheTooltipComesBackExactly) {
    // A "Color" tooltip low on the swatch covers its white inside, its yellow frame, the
    // panel's frame and the black beside the panel. After the right press every pixel is
    // as before.
    const Outcome r = run("indices start.bin\n" + at(565, 250, 10) + "indices color.bin\n" + at(kAwayX, kAwayY, 10) +
                          click(kAwayX, kAwayY, 2, 2, 10) + "indices after.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen start = screen("start.bin"), color = screen("color.bin"), after = screen("after.bin");
    expect_tooltip(color, start, 565, 250, 5, "Color");
    const layout::Rect& swatch = layout::swatch;
    EXPECT_TRUE(after.all(566, 251, swatch.right - 1, swatch.bottom - 1, 15));
    EXPECT_TRUE(after.all(565, swatch.bottom, swatch.right, swatch.bottom, 14));
    EXPECT_TRUE(after.all(596, 250, 596, 260, 14));
    EXPECT_TRUE(after.all(597, 250, 611, 260, 0));
    EXPECT_EQ(after.px, start.px);
}

TEST_F(ToolTips, NoTooltipWhenItsMemoryCannotBeHad) {
    // One pass over Save with the first block allocation failing: no tooltip is drawn and
    // none counts as shown, so the next hover draws it and a right press removes it.
    // x stays 550 while y moves, so that one poll sees the pointer over Save.
    const std::string one_pass = at(550, 300, 10) + at(550, 175, 2) + at(550, 300, 10) + "indices one.bin\n";
    const std::string script = "indices start.bin\n" + one_pass + at(550, 175, 10) + "indices again.bin\n" +
                               at(kAwayX, kAwayY, 10) + click(kAwayX, kAwayY, 2, 2, 10) + "indices removed.bin\n";
    const Outcome r = run(script, {{"PICTARN_REPLAY_FAULTS", "alloc=1"}});
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen start = screen("start.bin");
    EXPECT_EQ(screen("one.bin").px, start.px);
    expect_tooltip(screen("again.bin"), start, 550, 175, 4, "Save after the failed one");
    EXPECT_EQ(screen("removed.bin").px, start.px);
    // Without the fault the same single pass draws it.
    const Outcome ok = run(script);
    ASSERT_EQ(ok.status, 0) << ok.err;
    expect_tooltip(screen("one.bin"), start, 550, 175, 4, "Save in one pass");
}

}  // namespace
