// The tool panel: the six icons read from "cur.dat", its frame, caption and separators,
// what a missing or short "cur.dat" leaves, and the default pointer built from icon 1.
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "replay_harness.h"

namespace {

class ToolPanelIcons : public ReplayTest {};

using Record = int16_t[16][16];

// Six different pictures; every colour appears, 10 and 13 among them, so the stored form
// holds 0x0D 0x0A pairs and lone 0x0D bytes.
void picture(int k, Record& rec) {
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) rec[r][c] = static_cast<int16_t>((k * 5 + r * 3 + c * (k + 1)) % 16);
}

// The first `records` pictures in stored form; with `first`, that record stands in for
// picture 0.
std::vector<uint8_t> cur_dat(int records, const Record* first = nullptr) {
    std::vector<uint8_t> v;
    for (int k = 0; k < records; ++k) {
        Record rec;
        picture(k, rec);
        const std::vector<uint8_t> s = stored(k == 0 && first ? *first : rec);
        v.insert(v.end(), s.begin(), s.end());
    }
    return v;
}

// The panel as it must stand: the given icon contents (value & 15 per cell) at their
// origins, the yellow frame, separators and swatch frame, black elsewhere and the swatch
// white. The inside of the caption bar holds only cyan and the yellow "Tools".
void expect_panel(const Screen& s, const std::vector<const Record*>& icons) {
    std::vector<int> want(57 * 149, 0);
    auto set = [&](int x, int y, int c) { want[static_cast<size_t>((y - 120) * 57 + (x - 540))] = c; };
    for (size_t k = 0; k < icons.size(); ++k)
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                set(layout::tool_icons[k].x + c, layout::tool_icons[k].y + r, (*icons[k])[r][c] & 15);
    for (int x = 540; x <= 596; ++x) {
        for (int y : {120, 135, 164, 193, 222, 268}) set(x, y, 14);
    }
    for (int y = 120; y <= 268; ++y) {
        set(540, y, 14);
        set(596, y, 14);
    }
    for (int y = 135; y <= 222; ++y) set(568, y, 14);
    const layout::Rect& sw = layout::swatch;
    for (int y = sw.top; y <= sw.bottom; ++y)
        for (int x = sw.left; x <= sw.right; ++x) set(x, y, sw.inner().contains(x, y) ? 15 : 14);
    int wrong = 0;
    for (int y = 120; y <= 268; ++y)
        for (int x = 540; x <= 596; ++x) {
            const int got = s.at(x, y);
            if (x > 540 && x < 596 && y > 120 && y < 135) {
                if (got != 3 && got != 14 && ++wrong <= 5) ADD_FAILURE() << "caption pixel " << x << "," << y << " " << got;
                continue;
            }
            const int w = want[static_cast<size_t>((y - 120) * 57 + (x - 540))];
            if (got != w && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y << ": " << got << ", want " << w;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(s.count(543, 122, 595, 134, 14), 15) << "the caption \"Tools\"";
    EXPECT_GT(s.count(541, 121, 595, 134, 3), 500);
}

// ---------------------------------------------------------------------------------------

// A "cur.dat" of whole records, of too few, or of more bytes: the panel shows what was read,
// and every missing record sounds 900 Hz at the start, the tone left sounding.
struct PanelCase {
    const char* name;
    int records;               // pictures 0 to records - 1 in stored form
    int extra_bytes;           // the bytes 0, 1, 2 ... after them
    std::array<int, 6> shown;  // the picture in each place; -1 the empty one
    std::vector<std::string> tones;
    std::vector<unsigned> pointer;  // what Default, pressed after the start, hands over; empty: no press
};
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

const PanelCase kPanelCases[] = {
    {"SixIconsAndTheFrame", 6, 0, {0, 1, 2, 3, 4, 5}, {}, {}},
    {"FiveRecordsShowTheNewIconTwice", 5, 0, {0, 1, 2, 3, 4, 4}, {"sound 900"}, {}},
    {"ExtraBytesAfterTheSixthRecordAreIgnored", 6, 100, {0, 1, 2, 3, 4, 5}, {}, {}},
    {"AnEmptyCurDatGivesSixShortRecords", 0, 0, {-1, -1, -1, -1, -1, -1}, std::vector<std::string>(6, "sound 900"),
     words(0xffff, 0)},
};

class ToolPanelRead : public ReplayTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(ToolPanelRead, ShowsTheRecordsAndSoundsTheMissingOnes) {
    const PanelCase& c = GetParam();
    std::vector<uint8_t> data = cur_dat(c.records);
    for (int i = 0; i < c.extra_bytes; ++i) data.push_back(static_cast<uint8_t>(i));
    write("cur.dat", data);
    const Outcome r = run("indices s.bin\nwait 10\n" + (c.pointer.empty() ? "" : click(550, 150, 1, 2, 10)));
    ASSERT_EQ(r.status, 0) << r.err;
    Record rec[6];
    const Record empty = {};
    std::vector<const Record*> icons;
    for (int k = 0; k < 6; ++k) {
        if (c.shown[k] >= 0) picture(c.shown[k], rec[k]);
        icons.push_back(c.shown[k] >= 0 ? &rec[k] : &empty);
    }
    expect_panel(screen("s.bin"), icons);
    EXPECT_EQ(r.events("sound"), c.tones) << r.out;
    if (!c.tones.empty()) {
        EXPECT_EQ(r.lines().front(), "0 " + c.tones.front());
    }
    EXPECT_TRUE(r.events("nosound").empty());
    EXPECT_EQ(r.events("cursor"),
              c.pointer.empty() ? std::vector<std::string>{} : std::vector<std::string>{cursor_line(c.pointer)});
}

INSTANTIATE_TEST_SUITE_P(CurDat, ToolPanelRead, ::testing::ValuesIn(kPanelCases),
                         [](const ::testing::TestParamInfo<PanelCase>& test) { return std::string(test.param.name); });

TEST_F(ToolPanelIcons, WithoutCurDatThePanelStillWorks) {
    fs::remove(dir / "cur.dat");
    // The tools react: Default hands over the pointer built from an empty picture, and
    // hovering Save shows its tooltip.
    const Outcome r = run("indices s.bin\nwait 10\n" + click(550, 150, 1, 2, 10) + at(600, 300, 10) +
                          click(600, 300, 2, 2, 10) + at(550, 175, 10) + "indices tip.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Record empty = {};
    expect_panel(screen("s.bin"), {&empty, &empty, &empty, &empty, &empty, &empty});
    EXPECT_EQ(r.lines().front(), "0 sound 500");
    EXPECT_EQ(r.events("sound"), (std::vector<std::string>{"sound 500"}));
    EXPECT_TRUE(r.events("nosound").empty());
    EXPECT_EQ(r.events("cursor"), (std::vector<std::string>{cursor_line(words(0xffff, 0))}));
    const Screen tip = screen("tip.bin");
    EXPECT_TRUE(tip.all(550, 175, 586, 175, 3));
    EXPECT_EQ(tip.at(585, 176), 14);
}

TEST_F(ToolPanelIcons, AShortFirstRecordLeavesTheBufferForTheOthers) {
    // Record 1 stops after 40 data bytes: row 0 and the first four cells of row 1. The
    // rest of the buffer is an empty picture. The default pointer is built from that
    // buffer, which turns its cells of colour 15 into 1; the five later records deliver
    // nothing and show the buffer so reduced.
    Record first = {};
    for (int c = 0; c < 16; ++c) first[0][c] = static_cast<int16_t>(c % 3 == 0 ? 15 : c);
    for (int c = 0; c < 4; ++c) first[1][c] = 15;
    first[1][4] = 9;  // beyond the bytes that arrive
    std::vector<uint8_t> data = stored(first);
    data.resize(40 + 1);  // 40 data bytes: cell 10 of row 0 adds a 0x0D
    write("cur.dat", data);
    const Outcome r = run("indices s.bin\nwait 10\n" + click(550, 150, 1, 2, 10));
    ASSERT_EQ(r.status, 0) << r.err;
    Record shown = {}, reduced = {};
    for (int c = 0; c < 16; ++c) shown[0][c] = first[0][c];
    for (int c = 0; c < 4; ++c) shown[1][c] = 15;
    for (int r2 = 0; r2 < 16; ++r2)
        for (int c = 0; c < 16; ++c) reduced[r2][c] = shown[r2][c] == 15 ? 1 : shown[r2][c];
    expect_panel(screen("s.bin"), {&shown, &reduced, &reduced, &reduced, &reduced, &reduced});
    EXPECT_EQ(r.events("sound"), (std::vector<std::string>(6, "sound 900")));
    // Row 0 (15 1 2 15 4 5 15 7 8 15 10 11 15 13 14 15) has no cell of 0; its cursor mask
    // takes the cells of 15 and of odd values: columns 0 1 3 5 6 7 9 11 12 13 15.
    // Row 1: cells 0 to 3 of 15, the rest 0.
    std::vector<unsigned> expect = words(0xffff, 0);
    expect[0] = 0x0000;
    expect[16] = 0xd75d;
    expect[1] = 0x0fff;
    expect[17] = 0xf000;
    EXPECT_EQ(r.events("cursor"), (std::vector<std::string>{cursor_line(expect)}));
}

TEST_F(ToolPanelIcons, DefaultPointerFromCellsOfOtherColours) {
    // Cells of record 1 that hold neither 0 nor the drawing colour 15 count as drawn in
    // the screen mask; in the cursor mask each gives its own column its lowest bit.
    Record first = {};
    first[0][0] = 13;
    first[0][3] = 6;
    first[0][5] = 15;
    first[0][9] = 7;
    first[0][15] = 14;
    first[1][1] = 2;
    first[1][2] = 15;
    first[15][7] = 1;
    first[15][8] = 10;
    // Records 2 to 6 of the fixture follow.
    write("cur.dat", cur_dat(6, &first));
    const Outcome r = run("indices s.bin\nwait 10\n" + click(550, 150, 1, 2, 10));
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<unsigned> expect = words(0xffff, 0);
    expect[0] = 0x6bbe;   // all but columns 0, 3, 5, 9 and 15
    expect[16] = 0x8440;  // 13 and 7 (odd) and 15 (the drawing colour); not 6 or 14
    expect[1] = 0x9fff;
    expect[17] = 0x2000;  // 15 only; 2 is even
    expect[15] = 0xfe7f;
    expect[31] = 0x0100;  // 1 in column 7; 10 is even
    EXPECT_EQ(r.events("cursor"), (std::vector<std::string>{cursor_line(expect)}));
    EXPECT_TRUE(r.events("sound").empty()) << r.out;
    // The icon shows its own colours, drawn before the pointer was built from it.
    const Screen s = screen("s.bin");
    EXPECT_EQ(s.at(550, 143), 13);
    EXPECT_EQ(s.at(555, 143), 15);
    EXPECT_EQ(s.at(551, 144), 2);
    EXPECT_EQ(s.at(557, 158), 1);
    EXPECT_EQ(s.at(558, 158), 10);
}

TEST_F(ToolPanelIcons, RestartRebuildsTheDefaultPointerWithTheDrawingColour) {
    // Record 1 holds a cell of 14 and one of 15. At the first start (drawing colour 15) the
    // 15 is drawn white and the 14 (even) not; after choosing colour 14 and a restart by
    // New, the 14 counts as the drawing colour and the 15 keeps its odd value.
    Record first = {};
    first[0][0] = 14;
    first[0][1] = 15;
    write("cur.dat", cur_dat(6, &first));
    const Outcome r =
        run(click(550, 150, 1, 2, 10) + at(600, 300, 10) + click(600, 300, 2, 2, 10) +
            // colour 14: lower row, column 5 of the picker
            click(560, 240, 1, 2, 10) + click(340, 255, 1, 2, 10) + at(600, 300, 10) + click(600, 300, 2, 2, 10) +
            // New, confirmed with [Y]
            click(550, 205, 1, 2, 10) + click(280, 262, 1, 2, 10) + at(600, 300, 10) + "indices s.bin\n" +
            click(550, 150, 1, 2, 10));
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<unsigned> before = words(0xffff, 0), after = words(0xffff, 0);
    before[0] = after[0] = 0x3fff;
    before[16] = 0x4000;
    after[16] = 0xc000;
    EXPECT_EQ(r.events("cursor"), (std::vector<std::string>{cursor_line(before), cursor_line(after)}));
    // The icons look the same after the restart; the swatch shows colour 14.
    const Screen s = screen("s.bin");
    EXPECT_EQ(s.at(layout::tool_icons[0].x, layout::tool_icons[0].y), 14);
    EXPECT_EQ(s.at(layout::tool_icons[0].x + 1, layout::tool_icons[0].y), 15);
    EXPECT_TRUE(s.all(layout::swatch.inner(), 14));
    Record rec[6];
    for (int k = 1; k < 6; ++k) picture(k, rec[k]);
    for (int k = 1; k < 6; ++k)
        for (int row = 0; row < 16; ++row)
            for (int c = 0; c < 16; ++c)
                ASSERT_EQ(s.at(layout::tool_icons[k].x + c, layout::tool_icons[k].y + row), rec[k][row][c])
                    << k << " " << row << "," << c;
}

}  // namespace
