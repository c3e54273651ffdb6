// Pointer shapes: Apply turns the drawing into the pointer, with its message, beep and key
// wait; the Default tool hands over the arrow of the first tool icon.

#include "replay_harness.h"

namespace {

class PointerShape : public ReplayTest {};

constexpr int kApplyX = 580, kApplyY = 150;

// The 8 x 8 cell of the k-th character of the status text.
std::vector<int> status_char(const Screen& s, int k) {
    std::vector<int> v;
    for (int y = 464; y < 472; ++y)
        for (int x = 5 + 8 * k; x < 13 + 8 * k; ++x) v.push_back(s.at(x, y));
    return v;
}

// ---------------------------------------------------------------------------------------

TEST_F(PointerShape, ApplyMakesTheDrawingThePointer) {
    std::string full;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) full += press(cx(c), cy(r), 1, 4);
    std::vector<unsigned> first_cell = words(0xffff, 0);
    first_cell[0] = 0x7fff;
    first_cell[16] = 0x8000;
    struct Case {
        const char* name;
        std::string drawing;
        std::vector<unsigned> expect;
    };
    const Case cases[] = {
        {"empty", "", words(0xffff, 0x0000)},
        {"full", full + at(600, 300, 10), words(0x0000, 0xffff)},
        {"only cell (0,0)", click(cx(0), cy(0), 1, 4, 10) + at(600, 300, 10), first_cell},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Applied twice without a change in between: the same definition both times.
        const Outcome r = run(tc.drawing + click(kApplyX, kApplyY, 1, 2, 10) + key("32", 600) + at(600, 300, 10) +
                              click(kApplyX, kApplyY, 1, 2, 10) + key("32", 600));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string line = cursor_line(tc.expect);
        EXPECT_EQ(r.events("cursor"), (std::vector<std::string>{line, line}));
    }
}

TEST_F(PointerShape, ColoursDoNotCarryIntoThePointer) {
    // Cell (0, 0) in colour 2 instead of white: the same shape as a white one.
    const Outcome r = run(click(560, 240, 1, 2, 10) + click(240, 215, 1, 2, 10) + at(600, 300, 10) +
                          click(600, 300, 2, 2, 10) + click(cx(0), cy(0), 1, 4, 10) + click(cx(1), cy(3), 1, 4, 10) +
                          click(kApplyX, kApplyY, 1, 2, 10) + key("32", 600));
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<unsigned> expect = words(0xffff, 0);
    expect[0] = 0x7fff;
    expect[16] = 0x8000;
    expect[3] = 0xbfff;
    expect[19] = 0x4000;
    EXPECT_EQ(r.events("cursor"), (std::vector<std::string>{cursor_line(expect)}));
}

TEST_F(PointerShape, ApplyShowsTheMessageBeepsAndWaitsForAKey) {
    // Apply is pressed at 6 ms. While it waits, a left press on the grid and a right
    // press off it do nothing: no cell is painted and the "Apply" tooltip stays. The key
    // comes at 1776 ms.
    const Outcome r = run(click(kApplyX, kApplyY, 1, 2, 290) + "indices beep.bin\n" + "wait 400\n" +
                          press(cx(2), cy(2), 1, 30) + press(600, 300, 2, 30) + at(600, 300, 20) +
                          "indices wait.bin\n" + "wait 1000\n" + key("13", 20) + "indices after.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<long> sound = times(r, "sound"), nosound = times(r, "nosound");
    ASSERT_EQ(r.events("sound"), (std::vector<std::string>{"sound 300"}));
    ASSERT_EQ(nosound.size(), 1u);
    EXPECT_EQ(nosound[0] - sound[0], 500);
    EXPECT_EQ(r.events("cursor").size(), 1u);

    const Screen beep = screen("beep.bin"), wait = screen("wait.bin"), after = screen("after.bin");
    // "Press Any Key to Continue": 25 characters in colour 3, spaces at 5, 9, 13 and 16,
    // equal letters drawn alike.
    int text = 0;
    for (int y = 460; y <= 475; ++y)
        for (int x = 4; x <= 635; ++x) {
            const int v = beep.at(x, y);
            if (v == 0) continue;
            ASSERT_EQ(v, 3) << x << "," << y;
            ASSERT_TRUE(x >= 5 && x < 5 + 25 * 8 && y >= 464 && y < 472) << x << "," << y;
            ++text;
        }
    EXPECT_GT(text, 100);
    EXPECT_TRUE(beep.all(3, 459, 636, 459, 14));
    EXPECT_TRUE(beep.all(3, 476, 636, 476, 14));
    for (int k = 0; k < 25; ++k) {
        const bool space = k == 5 || k == 9 || k == 13 || k == 16;
        EXPECT_EQ(beep.count(5 + 8 * k, 464, 12 + 8 * k, 471, 3) == 0, space) << "character " << k;
    }
    EXPECT_EQ(status_char(beep, 2), status_char(beep, 11));   // e
    EXPECT_EQ(status_char(beep, 2), status_char(beep, 24));   // e
    EXPECT_EQ(status_char(beep, 3), status_char(beep, 4));    // s
    EXPECT_EQ(status_char(beep, 8), status_char(beep, 12));   // y
    EXPECT_EQ(status_char(beep, 7), status_char(beep, 19));   // n
    EXPECT_EQ(status_char(beep, 7), status_char(beep, 22));   // n
    EXPECT_EQ(status_char(beep, 15), status_char(beep, 18));  // o
    EXPECT_EQ(status_char(beep, 14), status_char(beep, 20));  // t
    EXPECT_NE(status_char(beep, 2), status_char(beep, 3));

    // Nothing reacted to the buttons while the key was awaited, nor after it, the buttons
    // being up by then; the message stays after the key.
    for (const Screen* s : {&wait, &after}) {
        EXPECT_TRUE(square_is(*s, 2, 2, 0));
        EXPECT_EQ(preview_at(*s, 2, 2), 0);
        EXPECT_EQ(s->at(kApplyX, kApplyY), 3) << "the Apply tooltip's corner";
        EXPECT_EQ(std::vector<uint8_t>(s->px.begin() + 459 * 640, s->px.begin() + 477 * 640),
                  std::vector<uint8_t>(beep.px.begin() + 459 * 640, beep.px.begin() + 477 * 640));
    }
}

TEST_F(PointerShape, ApplyRunsAgainWhileTheLeftButtonIsHeld) {
    // Held from the start: Apply at once, then after the key at 1000 ms once more, which
    // waits for a key that never comes.
    const Outcome r = run(press(kApplyX, kApplyY, 1, 1000) + key("32", 800));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<long> sound = times(r, "sound"), nosound = times(r, "nosound");
    ASSERT_EQ(sound.size(), 2u) << r.out;
    ASSERT_EQ(nosound.size(), 2u) << r.out;
    EXPECT_LE(sound[0], 2);
    EXPECT_EQ(nosound[0], sound[0] + 500);
    // The second Apply starts with the first poll after the key.
    EXPECT_GE(sound[1], 1000);
    EXPECT_LE(sound[1], 1004);
    EXPECT_EQ(nosound[1], sound[1] + 500);
    EXPECT_EQ(r.events("cursor"), (std::vector<std::string>(2, cursor_line(words(0xffff, 0)))));
    EXPECT_EQ(r.events("sound"), (std::vector<std::string>(2, "sound 300")));
}

TEST_F(PointerShape, DefaultToolHandsOverTheArrow) {
    // Pressed once, then held for 10 ms, which hands the same shape over on every pass.
    const Outcome r = run(click(550, 150, 1, 2, 10) + at(600, 300, 10) + press(550, 150, 1, 10) + at(600, 300, 10));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> c = r.events("cursor");
    ASSERT_GE(c.size(), 5u);
    for (const std::string& line : c) EXPECT_EQ(line, cursor_line(kArrow));
    // No tone; and no wait, since every held pass handed the shape over again.
    EXPECT_TRUE(r.events("sound").empty());
}

TEST_F(PointerShape, ThePointerOnTheSharedColumnRunsBothTools) {
    // x = 563 lies in the Default tool and the Apply tool: the "Default" tooltip is drawn,
    // and a press hands over the arrow and then, in the same pass, applies the drawing.
    const Outcome r = run(click(563, 150, 1, 2, 100) + "indices s.bin\n" + key("32", 600));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.events("cursor"),
              (std::vector<std::string>{cursor_line(kArrow), cursor_line(words(0xffff, 0))}));
    const std::vector<std::string> events = r.lines();
    ASSERT_GE(events.size(), 3u);
    EXPECT_NE(events[0].find(" cursor 5 0 fbff"), std::string::npos) << events[0];
    EXPECT_NE(events[1].find(" cursor 5 0 ffff"), std::string::npos) << events[1];
    EXPECT_NE(events[2].find(" sound 300"), std::string::npos) << events[2];
    // The tooltip is the 64-pixel "Default" box, not the 46-pixel "Apply" one.
    const Screen s = screen("s.bin");
    EXPECT_TRUE(s.all(563, 150, 563 + 63, 150, 3));
    EXPECT_TRUE(s.all(563 + 63, 150, 563 + 63, 160, 3));
    EXPECT_EQ(s.at(563 + 62, 155), 14);
    EXPECT_EQ(s.at(563 + 64, 155), 0);
}

}  // namespace
