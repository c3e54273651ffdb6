// The status line: blanked whole before each message, framed, and the fill settings of
// its caller put back.
#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "screen/screen_frame.h"

namespace {

int count(int left, int top, int right, int bottom, int c) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) n += static_cast<int>(getpixel(x, y)) == c;
    return n;
}

TEST(StatusBar, BlanksTheStripFramesItAndPutsTheFillBack) {
    int d = 0, m = 0;
    initgraph(&d, &m, "");
    setfillstyle(LINE_FILL, 5);
    show_status("Press Any Key to Continue", 3);
    fillsettingstype f;
    getfillsettings(&f);
    EXPECT_EQ(f.pattern, LINE_FILL);
    EXPECT_EQ(f.color, 5);
    EXPECT_EQ(getcolor(), 3);
    EXPECT_EQ(count(3, 459, 636, 459, 14), 634);  // the frame
    EXPECT_EQ(count(3, 476, 636, 476, 14), 634);
    EXPECT_EQ(count(3, 459, 3, 476, 14), 18);
    EXPECT_GT(count(5, 464, 5 + 25 * 8 - 1, 471, 3), 100);
    // A short message after the long one leaves nothing of it.
    setfillstyle(SOLID_FILL, 9);
    show_status("1,2", 3);
    EXPECT_EQ(count(5 + 3 * 8, 460, 635, 475, 3), 0);
    EXPECT_EQ(count(4, 460, 635, 475, 0) + count(4, 460, 635, 475, 3), 632 * 16);
    getfillsettings(&f);
    EXPECT_EQ(f.pattern, SOLID_FILL);
    EXPECT_EQ(f.color, 9);
}

}  // namespace
