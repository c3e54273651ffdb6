// The File and Options pull-down menus: how they are drawn and erased, which presses close
// them, the commands of their entries, and the press that closes a menu acting on the rows
// of the main loop after it.
#include <string>
#include <vector>

#include "replay_harness.h"
#include "screen_text.h"

namespace {

class PullDownMenus : public ReplayTest {};

struct Entry {
    const char* text;
    int x, y;        // where the label is drawn
    size_t letter;   // the character drawn in yellow
    int px, py;      // a point inside its hit rectangle
};

struct Menu {
    const char* name;
    int lx, ly;  // a point on its label in the menu bar
    Entry entries[4];
    int left, top, right, bottom;  // the frame
};

const Menu kFile = {"File",
                    20,
                    30,
                    {{"New", 12, 45, 0, 20, 48},
                     {"Open", 12, 60, 0, 20, 63},
                     {"Save", 12, 75, 0, 20, 78},
                     {"Exit", 12, 90, 0, 20, 93}},
                    4,
                    38,
                    60,
                    105};
const Menu kOptions = {"Options",
                       80,
                       30,
                       {{"Arrow", 62, 45, 0, 70, 48},
                        {"Apply", 62, 60, 1, 70, 63},
                        {"Undo", 62, 75, 0, 70, 78},
                        {"Color", 62, 90, 0, 70, 93}},
                       57,
                       38,
                       117,
                       104};

// A black spot away from the grid, the tools and the menu bar, where presses of either
// button do nothing: every run starts with the pointer there, and presses leave it there.
const std::string kAway = at(300, 440, 10);

std::string open(const Menu& m) { return click(m.lx, m.ly, 1, 2, 20); }
std::string choose(const Menu& m, int k) { return click(m.entries[k].px, m.entries[k].py, 1, 2, 20); }

// Where the open menu differs from its drawing: labels in cyan on black with the access
// letter in yellow, the frame in yellow. Empty when it is drawn as it should be.
std::string menu_mismatch(const Screen& s, const Menu& m) {
    for (const Entry& e : m.entries) {
        const std::string text = e.text;
        for (size_t i = 0; i < text.size(); ++i) {
            const std::string d =
                text_mismatch(s, e.x + 8 * static_cast<int>(i), e.y, text.substr(i, 1), i == e.letter ? 14 : 3, 0, 8);
            if (!d.empty()) return text + ": " + d;
        }
    }
    if (!s.all(m.left, m.top, m.right, m.top, 14) || !s.all(m.left, m.bottom, m.right, m.bottom, 14) ||
        !s.all(m.left, m.top, m.left, m.bottom, 14) || !s.all(m.right, m.top, m.right, m.bottom, 14))
        return "the frame is not whole and yellow";
    return {};
}

// The menu's rectangle is as it was before the menu opened.
std::string menu_gone(const Screen& before, const Screen& after, const Menu& m) {
    return first_difference(before, after, m.left, m.top, m.right, m.bottom);
}

// The message box's saved rectangle is as before: no dialog is open and none has left a trace.
std::string no_box(const Screen& before, const Screen& after) {
    return first_difference(before, after, 197, 182, 407, 279);
}

// Everything outside the rectangle is as before.
std::string same_outside(const Screen& a, const Screen& b, int left, int top, int right, int bottom) {
    for (int yy = 0; yy < 480; ++yy)
        for (int xx = 0; xx < 640; ++xx) {
            if (xx >= left && xx <= right && yy >= top && yy <= bottom) continue;
            if (a.at(xx, yy) != b.at(xx, yy))
                return std::string("(") + std::to_string(xx) + "," + std::to_string(yy) +
                       "): " + std::to_string(a.at(xx, yy)) + " against " + std::to_string(b.at(xx, yy));
        }
    return {};
}

bool title_is(const Screen& s, const char* title) { return text_mismatch(s, 205, 189, title, 14, 3, 8).empty(); }

// ---------------------------------------------------------------------------------------

TEST_F(PullDownMenus, OpenDrawsTheListAndClosingErasesItExactly) {
    for (const Menu* m : {&kFile, &kOptions})
        for (int closing : {1, 2}) {
            SCOPED_TRACE(std::string(m->name) + " closed by button " + std::to_string(closing));
            const Outcome r = run(kAway + "indices before.bin\n" + open(*m) + "indices open.bin\n" +
                                  click(300, 440, closing, 2, 20) + "indices after.bin\n");
            ASSERT_EQ(r.status, 0) << r.err;
            const Screen before = screen("before.bin"), o = screen("open.bin"), after = screen("after.bin");
            EXPECT_EQ(menu_mismatch(o, *m), "");
            // Nothing outside the menu is drawn, and inside it only labels and frame.
            EXPECT_EQ(same_outside(before, o, m->left, m->top, m->right, m->bottom), "");
            EXPECT_EQ(o.count(m->left + 1, m->top + 1, m->right - 1, m->bottom - 1, 0) +
                          o.count(m->left + 1, m->top + 1, m->right - 1, m->bottom - 1, 3) +
                          o.count(m->left + 1, m->top + 1, m->right - 1, m->bottom - 1, 14),
                      (m->right - m->left - 1) * (m->bottom - m->top - 1));
            // Closed: no pixel of it remains, and the menu bar's bottom edge is whole.
            EXPECT_EQ(first_difference(before, after), "");
            EXPECT_TRUE(after.all(4, 38, 635, 38, 14));
        }
}

TEST_F(PullDownMenus, FileEntriesRunTheirCommands) {
    struct Case {
        int entry;
        const char* title;
    };
    const Case cases[] = {{0, "Caution!"}, {1, "Open!-"}, {2, "Save!"}, {3, "Message!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(kFile.entries[c.entry].text);
        const Outcome r =
            run(kAway + "indices before.bin\n" + open(kFile) + choose(kFile, c.entry) + "indices box.bin\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const Screen before = screen("before.bin"), box = screen("box.bin");
        EXPECT_TRUE(title_is(box, c.title));
        // The menu stays drawn beside the box.
        EXPECT_EQ(menu_mismatch(box, kFile), "");
        EXPECT_EQ(same_outside(before, box, 0, 0, 407, 279), "");
    }
}

TEST_F(PullDownMenus, ExitConfirmedFromTheMenuEndsTheProgram) {
    const Outcome r = run(kAway + open(kFile) + choose(kFile, 3) + click(280, 262, 1, 2, 20) + "wait 100\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.events("exit"), std::vector<std::string>{"exit 0"});
    EXPECT_TRUE(r.events("end").empty());
}

TEST_F(PullDownMenus, NewConfirmedFromTheMenuLeavesNothingOfIt) {
    const Outcome r = run(kAway + "indices before.bin\n" + click(cx(3), cy(3), 1, 2, 20) + kAway + open(kFile) +
                          choose(kFile, 0) + at(280, 262, 4) + press(280, 262, 1, 2) + kAway + "indices after.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The restarted start-up screen: an empty grid, no menu, no box, no status line.
    EXPECT_EQ(first_difference(screen("before.bin"), screen("after.bin")), "");
}

TEST_F(PullDownMenus, ArrowHandsOverTheDefaultPointer) {
    const Outcome r = run(kAway + open(kOptions) + choose(kOptions, 0) + "indices s.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.events("cursor"), std::vector<std::string>{cursor_line(kArrow)});
    EXPECT_TRUE(r.events("sound").empty());
    EXPECT_EQ(menu_mismatch(screen("s.bin"), kOptions), "");
}

TEST_F(PullDownMenus, ApplyMakesTheDrawingThePointerAndWaitsForAKey) {
    // Cell (0, 0) painted. Apply is chosen by the poll that ends at 78 ms; during its wait
    // a press on Arrow (676 ms) does nothing; the key comes at 1500, and Arrow pressed at
    // 1604 runs.
    const std::string script = kAway + click(cx(0), cy(0), 1, 2, 20) + kAway + open(kOptions) +
                               click(70, 63, 1, 2, 594) + "indices wait.bin\n" + choose(kOptions, 0) + wait(802) +
                               key("13", 100) + "indices after.bin\n" + choose(kOptions, 0);
    const Outcome r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<unsigned> cell00(16, 0xffff);
    cell00.resize(32, 0);
    cell00[0] = 0x7fff;
    cell00[16] = 0x8000;
    EXPECT_EQ(r.events("cursor"), (std::vector<std::string>{cursor_line(cell00), cursor_line(kArrow)}));
    const std::vector<long> cursor = times(r, "cursor");
    ASSERT_EQ(cursor.size(), 2u);
    EXPECT_EQ(cursor[0], 78);
    EXPECT_EQ(cursor[1], 1606) << "Arrow ran during the key wait";
    EXPECT_EQ(times(r, "sound"), std::vector<long>{78});
    EXPECT_EQ(times(r, "nosound"), std::vector<long>{578});
    EXPECT_EQ(r.events("sound"), std::vector<std::string>{"sound 300"});
    const Screen wait = screen("wait.bin"), after = screen("after.bin");
    EXPECT_EQ(text_mismatch(wait, 5, 464, "Press Any Key to Continue", 3, 0, 8), "");
    // The menu stays open through the wait and after it.
    EXPECT_EQ(menu_mismatch(wait, kOptions), "");
    EXPECT_EQ(menu_mismatch(after, kOptions), "");
}

TEST_F(PullDownMenus, ApplyHeldOnItsEntryRunsAgainAfterEachKey) {
    // The button goes down on Apply at 40 ms and stays down; keys at 1040 and 2040, each
    // followed by a poll and Apply again. The third Apply waits for a key that never comes.
    const Outcome r =
        run(kAway + open(kOptions) + at(70, 63, 4) + press(70, 63, 1, 1000) + key("32", 1000) + key("32", 1000));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(times(r, "cursor"), (std::vector<long>{42, 1042, 2042}));
    EXPECT_EQ(times(r, "sound"), (std::vector<long>{42, 1042, 2042}));
    EXPECT_EQ(times(r, "nosound"), (std::vector<long>{542, 1542, 2542}));
}

TEST_F(PullDownMenus, UndoRestoresTheRecordedCell) {
    // Cells (1,1) and (2,2) painted white, then (1,1) cleared: the undo record holds
    // (1,1) in white.
    const Outcome r =
        run(kAway + click(cx(1), cy(1), 1, 2, 20) + click(cx(2), cy(2), 1, 2, 20) + click(cx(1), cy(1), 2, 2, 20) +
            kAway + "indices cleared.bin\n" + open(kOptions) + choose(kOptions, 2) + "indices undone.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen cleared = screen("cleared.bin"), undone = screen("undone.bin");
    EXPECT_TRUE(cleared.all(181, 111, 199, 129, 0));
    EXPECT_TRUE(undone.all(181, 111, 199, 129, 15));
    EXPECT_TRUE(undone.all(201, 131, 219, 149, 15));
    EXPECT_EQ(menu_mismatch(undone, kOptions), "");
}

TEST_F(PullDownMenus, ColorPicksTheDrawingColour) {
    // A press on the first colour cell (colour 1): seen by one poll, the menu stays open;
    // held for the menu's next poll too, that poll closes the menu.
    for (int held : {2, 4}) {
        SCOPED_TRACE("held " + std::to_string(held) + " ms");
        const Outcome r = run(kAway + "indices before.bin\n" + open(kOptions) + choose(kOptions, 3) +
                              "indices picker.bin\n" + click(215, 215, 1, held, 20) + "indices after.bin\n" +
                              click(300, 440, 2, 2, 20) + click(cx(0), cy(0), 1, 2, 20) + "indices painted.bin\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const Screen before = screen("before.bin"), picker = screen("picker.bin"), after = screen("after.bin");
        EXPECT_TRUE(title_is(picker, "Select Color"));
        EXPECT_TRUE(after.all(551, 230, 586, 259, 1));
        EXPECT_EQ(no_box(before, after), "");
        if (held == 2) EXPECT_EQ(menu_mismatch(after, kOptions), "");
        else EXPECT_EQ(menu_gone(before, after, kOptions), "");
        // With the menu closed, the next painted cell takes the new colour.
        EXPECT_TRUE(screen("painted.bin").all(161, 91, 179, 109, 1));
    }
}

TEST_F(PullDownMenus, EntryHitRectanglesToThePixel) {
    // Each entry's rectangle: a left press on its corners runs the entry, one pixel beyond
    // any side does not. The File entries and Color open the message box, Arrow hands
    // over a pointer, Apply sounds, Undo blackens cell (0,0) again (painted first, the
    // undo record still holding its empty colour).
    struct Rect {
        const Menu* menu;
        int entry, x1, x2, y1, y2;
    };
    const Rect rects[] = {{&kFile, 0, 10, 42, 44, 53},     {&kFile, 1, 9, 44, 58, 69},
                          {&kFile, 2, 10, 43, 72, 83},     {&kFile, 3, 4, 60, 86, 101},
                          {&kOptions, 0, 62, 101, 44, 53}, {&kOptions, 1, 62, 101, 58, 69},
                          {&kOptions, 2, 62, 93, 72, 83},  {&kOptions, 3, 62, 103, 86, 101}};
    for (const Rect& e : rects) {
        const struct {
            int x, y;
            bool runs;
        } points[] = {{e.x1, e.y1, true},      {e.x2, e.y2, true},      {e.x1 - 1, e.y1, false},
                      {e.x2 + 1, e.y2, false}, {e.x1, e.y1 - 1, false}, {e.x2, e.y2 + 1, false}};
        for (const auto& p : points) {
            // x = 60 belongs to Exit's rectangle but lies outside the File menu's area.
            const bool runs = p.runs && !(e.menu == &kFile && p.x == 60);
            SCOPED_TRACE(std::string(e.menu->entries[e.entry].text) + " at " + std::to_string(p.x) + "," +
                         std::to_string(p.y));
            const Outcome r = run(kAway + click(cx(0), cy(0), 1, 2, 20) + kAway + open(*e.menu) +
                                  click(p.x, p.y, 1, 2, 20) + kAway + "indices after.bin\n");
            ASSERT_EQ(r.status, 0) << r.err;
            const Screen after = screen("after.bin");
            const bool box = after.at(300, 192) == 3;
            // Apply hands over a pointer as well, with its tone.
            const bool tone = !r.events("sound").empty(), pointer = !r.events("cursor").empty() && !tone;
            const bool undone = after.at(cx(0), cy(0)) == 0;
            const bool ran[2][4] = {{box, box, box, box}, {pointer, tone, undone, box}};
            EXPECT_EQ(ran[e.menu == &kOptions][e.entry], runs);
            EXPECT_EQ(box + pointer + tone + undone, runs ? 1 : 0) << "another command ran";
        }
    }
}

TEST_F(PullDownMenus, PressesThatCloseAMenuAndPressesThatDoNot) {
    enum Result { Closes, StaysOpen, RunsExit };
    struct Case {
        const Menu* menu;
        int x, y, buttons;
        Result result;
    };
    const Case cases[] = {
        // Outside: one button closes, both buttons or the middle one do not.
        {&kFile, 300, 440, 2, Closes},
        {&kFile, 300, 440, 3, StaysOpen},
        {&kFile, 300, 440, 4, StaysOpen},
        {&kOptions, 300, 440, 2, Closes},
        {&kOptions, 300, 440, 3, StaysOpen},
        {&kOptions, 300, 440, 4, StaysOpen},
        // Inside the area, no left press on an entry: nothing.
        {&kFile, 20, 48, 2, StaysOpen},
        {&kFile, 20, 93, 3, StaysOpen},
        {&kFile, 50, 48, 1, StaysOpen},
        {&kFile, 30, 10, 1, StaysOpen},
        {&kFile, 59, 104, 2, StaysOpen},
        {&kOptions, 70, 48, 2, StaysOpen},
        {&kOptions, 70, 63, 3, StaysOpen},
        {&kOptions, 110, 48, 1, StaysOpen},
        {&kOptions, 104, 93, 1, StaysOpen},
        {&kOptions, 80, 10, 1, StaysOpen},
        {&kOptions, 61, 104, 2, StaysOpen},
        {&kOptions, 116, 80, 1, StaysOpen},
        // The area's edges: x = 60 and y = 105 lie outside the File menu, x = 60, x = 117
        // and y = 105 outside the Options menu.
        {&kFile, 60, 93, 1, Closes},
        {&kFile, 59, 93, 1, RunsExit},
        {&kFile, 30, 105, 2, Closes},
        {&kOptions, 60, 48, 1, Closes},
        {&kOptions, 117, 48, 1, Closes},
        {&kOptions, 100, 105, 2, Closes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.menu->name) + " at " + std::to_string(c.x) + "," + std::to_string(c.y) +
                     " buttons " + std::to_string(c.buttons));
        const Outcome r = run(kAway + "indices before.bin\n" + open(*c.menu) + click(c.x, c.y, c.buttons, 2, 20) +
                              kAway + "indices after.bin\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const Screen before = screen("before.bin"), after = screen("after.bin");
        // No entry's command ran: no pointer shape, no tone.
        EXPECT_TRUE(r.events("cursor").empty());
        EXPECT_TRUE(r.events("sound").empty());
        switch (c.result) {
            case Closes: EXPECT_EQ(first_difference(before, after), ""); break;
            case StaysOpen:
                EXPECT_EQ(menu_mismatch(after, *c.menu), "");
                EXPECT_EQ(same_outside(before, after, c.menu->left, c.menu->top, c.menu->right, c.menu->bottom), "");
                break;
            case RunsExit:
                EXPECT_TRUE(title_is(after, "Message!"));
                EXPECT_EQ(menu_mismatch(after, *c.menu), "");
                break;
        }
    }
}

TEST_F(PullDownMenus, OptionsLabelColumnsOutsideItsMenuOpenAndCloseAtOnce) {
    // The Options label reaches x = 59 and x = 117, beyond the menu's area: a press there
    // opens the menu and closes it on its first pass. The File label lies inside its menu.
    struct Case {
        const Menu* menu;
        int x;
        bool stays;
    };
    const Case cases[] = {{&kOptions, 59, false}, {&kOptions, 60, false}, {&kOptions, 61, true},
                          {&kOptions, 116, true}, {&kOptions, 117, false}, {&kFile, 6, true},
                          {&kFile, 45, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.menu->name) + " label at x " + std::to_string(c.x));
        // Held for several polls: each pass opens the menu again (and closes it at once).
        const Outcome r =
            run(kAway + "indices before.bin\n" + click(c.x, 30, 1, 10, 20) + kAway + "indices after.bin\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const Screen before = screen("before.bin"), after = screen("after.bin");
        if (c.stays) EXPECT_EQ(menu_mismatch(after, *c.menu), "");
        else EXPECT_EQ(first_difference(before, after), "");
    }
}

TEST_F(PullDownMenus, ThePressThatClosesAMenuActsOnTheRowsAfterIt) {
    // Options label with the File menu open: Options opens in the same pass.
    {
        const Outcome r =
            run(kAway + "indices before.bin\n" + open(kFile) + open(kOptions) + kAway + "indices after.bin\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const Screen before = screen("before.bin"), after = screen("after.bin");
        EXPECT_EQ(menu_mismatch(after, kOptions), "");
        // Of the File menu nothing remains left of the Options menu's frame.
        EXPECT_EQ(first_difference(before, after, 4, 38, 56, 105), "");
        EXPECT_EQ(first_difference(before, after, 57, 105, 60, 105), "");
        EXPECT_TRUE(after.all(58, 39, 60, 103, 0));
    }
    // The close box with either menu open: the menu closes and the exit confirmation opens.
    for (const Menu* m : {&kFile, &kOptions}) {
        SCOPED_TRACE(std::string("close box, ") + m->name);
        const Outcome r = run(kAway + "indices before.bin\n" + open(*m) + click(630, 10, 1, 2, 20) +
                              "indices box.bin\n" + click(280, 262, 1, 2, 20));
        EXPECT_EQ(r.status, 0) << r.err;
        const Screen before = screen("before.bin"), box = screen("box.bin");
        EXPECT_TRUE(title_is(box, "Message!"));
        EXPECT_EQ(menu_gone(before, box, *m), "");
        EXPECT_EQ(r.events("exit"), std::vector<std::string>{"exit 0"});
    }
    // A tool with either menu open: the Default tool hands over its pointer.
    for (const Menu* m : {&kFile, &kOptions}) {
        SCOPED_TRACE(std::string("Default tool, ") + m->name);
        const Outcome r =
            run(kAway + "indices before.bin\n" + open(*m) + click(550, 150, 1, 2, 20) + "indices after.bin\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.events("cursor"), std::vector<std::string>{cursor_line(kArrow)});
        EXPECT_EQ(menu_gone(screen("before.bin"), screen("after.bin"), *m), "");
    }
}

TEST_F(PullDownMenus, APressThatOnlyClosesTheMenu) {
    // A press on the grid, or on the File label with the Options menu open, closes the
    // menu. Held, the File label opens its menu on the main loop's next pass; the grid
    // waits for the button to be let go and paints or clears nothing.
    struct Case {
        const char* name;
        const Menu* menu;
        int x, y, buttons;
    };
    const Case cases[] = {{"grid, left, File", &kFile, cx(4), cy(5), 1},
                          {"grid, left, Options", &kOptions, cx(4), cy(5), 1},
                          {"grid, right, File", &kFile, cx(4), cy(5), 2},
                          {"File label, Options", &kOptions, kFile.lx, kFile.ly, 1}};
    for (const Case& c : cases)
        for (int held : {2, 6}) {
            SCOPED_TRACE(std::string(c.name) + ", held " + std::to_string(held) + " ms");
            // A painted cell (5,4) first for the right button to clear.
            const std::string paint = c.buttons == 2 ? click(cx(4), cy(5), 1, 2, 20) + kAway : "";
            const Outcome r = run(kAway + paint + "indices before.bin\n" + open(*c.menu) +
                                  click(c.x, c.y, c.buttons, held, 20) + kAway + "indices after.bin\n");
            ASSERT_EQ(r.status, 0) << r.err;
            const Screen before = screen("before.bin"), after = screen("after.bin");
            const bool acted = held > 2;
            if (c.menu == &kOptions && c.x == kFile.lx) {
                // The File menu's frame reaches x = 60, inside the Options menu's.
                EXPECT_EQ(first_difference(before, after, 61, 38, 117, 104), "");
                if (acted) EXPECT_EQ(menu_mismatch(after, kFile), "");
                else EXPECT_EQ(first_difference(before, after), "");
            } else {
                EXPECT_EQ(menu_gone(before, after, *c.menu), "");
                const int untouched = before.at(cx(4), cy(5));
                EXPECT_EQ(after.at(cx(4), cy(5)), untouched);
                EXPECT_NE(c.buttons == 1 ? 15 : 0, untouched);
            }
        }
}

TEST_F(PullDownMenus, HelpWithAMenuOpenClosesItAndOpensTheAboutScreen) {
    for (const Menu* m : {&kFile, &kOptions}) {
        SCOPED_TRACE(m->name);
        const Outcome r = run(kAway + open(*m) + click(140, 30, 1, 2, 20) + "indices about.bin\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> c = r.events("cursor");
        ASSERT_EQ(c.size(), 1u);
        EXPECT_EQ(c[0].compare(0, 90, cursor_line({0xf80f, 0xff7f, 0xff7f, 0xff7f, 0xff7f, 0xff7f, 0xff7f, 0xff7f,
                                                   0xff7f, 0xff7f, 0xff7f, 0xff7f, 0xff7f, 0xff7f, 0xff7f, 0xf80f})),
                  0)
            << c[0];
        EXPECT_TRUE(screen("about.bin").all(0, 0, 639, 479, 0));
    }
}

TEST_F(PullDownMenus, DialogsReturningToTheFileMenu) {
    // New's [N] and the exit confirmation's [N] lie over cell (8,8) of the grid: pressed
    // for one poll the menu stays open; held, the menu's next poll closes it, and the grid
    // waits for the button to be let go: the cell stays black. Open's [CANCEL] closes the
    // menu at once, the press tested without a poll in between.
    struct Case {
        int entry;
        int bx, by;
        int held;
        bool stays;
    };
    const Case cases[] = {{0, 325, 262, 2, true}, {0, 325, 262, 6, false}, {3, 325, 262, 2, true},
                          {3, 325, 262, 6, false}, {1, 340, 262, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kFile.entries[c.entry].text) + ", held " + std::to_string(c.held) + " ms");
        const Outcome r = run(kAway + "indices before.bin\n" + open(kFile) + choose(kFile, c.entry) +
                              "indices box.bin\n" + click(c.bx, c.by, 1, c.held, 20) + "indices after.bin\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.events("exit").empty());
        const Screen before = screen("before.bin"), box = screen("box.bin"), after = screen("after.bin");
        EXPECT_EQ(menu_mismatch(box, kFile), "");
        // The box is closed: its place above the cell is as before.
        EXPECT_EQ(first_difference(before, after, 197, 182, 407, 249), "");
        EXPECT_TRUE(after.all(321, 251, 339, 269, 0));
        if (c.stays) EXPECT_EQ(menu_mismatch(after, kFile), "");
        else EXPECT_EQ(menu_gone(before, after, kFile), "");
    }
}

}  // namespace
