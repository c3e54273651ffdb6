// The Open command: the file browser with its scrolling list, highlight, title-bar name and
// preview, and the loading of the chosen file into the drawing grid.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "replay_harness.h"
#include "screen_text.h"

namespace {

using Record = std::vector<std::vector<int16_t>>;

Record record(const std::function<int(int, int)>& f) {
    Record rec(16, std::vector<int16_t>(16));
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) rec[r][c] = static_cast<int16_t>(f(r, c));
    return rec;
}

std::vector<uint8_t> stored_form(const Record& rec) {
    int16_t a[16][16];
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) a[r][c] = rec[r][c];
    return stored(a);
}

// A picture of its own for each k, different in rows and columns.
Record picture(int k) {
    return record([k](int r, int c) { return (r + 2 * c + k) % 16; });
}

class OpenDialog : public ReplayTest {
protected:
    void icon(const std::string& name, const Record& rec) const { write(name, stored_form(rec)); }
    // Names in the order the list shows them; each holds picture(k) for its place k.
    void icons(const std::vector<std::string>& names) const {
        for (size_t k = 0; k < names.size(); ++k) icon(names[k], picture(static_cast<int>(k)));
    }
};

const std::string kOpenTool = click(580, 178, 1, 2, 20);
const std::string kUp = click(325, 214, 1, 2, 20);
const std::string kDown = click(325, 266, 1, 2, 20);
const std::string kOk = click(365, 241, 1, 2, 20);
const std::string kCancel = click(360, 261, 1, 2, 20);
std::string row(int r) { return click(250, layout::open_list_name(r).y + 4, 1, 2, 20); }

bool box_open(const Screen& s) { return s.at(300, 192) == 3 && s.at(300, 184) == 14; }

// The list shows exactly these names from row 0 on, white on black, and nothing below them.
void expect_rows(const Screen& s, const std::vector<std::string>& names) {
    for (size_t r = 0; r < 7; ++r) {
        const layout::Point at = layout::open_list_name(static_cast<int>(r));
        const int y = at.y;
        SCOPED_TRACE("row " + std::to_string(r));
        if (r < names.size()) {
            EXPECT_EQ(text_mismatch(s, at.x, y, names[r], 15, 0, 9), "");
            EXPECT_EQ(s.count(at.x + 9 * static_cast<int>(names[r].size()), y, layout::open_list.right, y + 7, 15), 0);
        } else {
            EXPECT_EQ(s.count(208, y, 316, y + 7, 15), 0);
        }
    }
}

// The title bar shows the selected name in red after "Open!-", and nothing else.
void expect_title(const Screen& s, const std::string& name) {
    EXPECT_EQ(text_mismatch(s, 205, 189, "Open!-", 14, 3, 8), "");
    EXPECT_EQ(text_mismatch(s, 255, 189, name, 4, 3, 8), "");
    EXPECT_TRUE(s.all(255 + 8 * static_cast<int>(name.size()), 186, 399, 199, 3));
}

void expect_preview(const Screen& s, const Record& rec) {
    int wrong = 0;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            wrong += s.at(layout::open_preview_image.left + c, layout::open_preview_image.top + r) != rec[r][c];
    EXPECT_EQ(wrong, 0) << "preview pixels differing from the record";
}

enum Thumb { Top, Bottom };
void expect_thumb(const Screen& s, Thumb t) {
    const int top = t == Top ? 219 : 239, bottom = t == Top ? 239 : 260;
    const int other_top = t == Top ? 240 : 219, other_bottom = t == Top ? 260 : 238;
    EXPECT_TRUE(s.all(322, top, 328, top, 14));
    EXPECT_TRUE(s.all(322, bottom, 328, bottom, 14));
    EXPECT_TRUE(s.all(322, top, 322, bottom, 14));
    EXPECT_TRUE(s.all(328, top, 328, bottom, 14));
    EXPECT_EQ(s.count(322, other_top, 328, other_bottom, 14), 0);
}

void expect_frame(const Screen& s, int r, int colour) {
    EXPECT_TRUE(s.edge_is(layout::open_list_highlight(r), colour)) << "row " << r;
}

std::vector<std::string> sounds(const Outcome& r) { return r.events("sound"); }

const std::vector<std::string> kSeven = {"BIRD.ICN", "LONGNAME.icn", "apple.icn", "cat.icn",
                                         "dog.icn",  "eel.icn",      "fox.icn"};

// Files that are not listed: other extensions, a name longer than 12 characters, a
// directory with an icon file's name.
void decoys(const fs::path& dir) {
    for (const char* n : {"notes.txt", "x.icn.bak", "x.icnx", "toolongname1.icn"})
        std::fclose(std::fopen((dir / n).c_str(), "w"));
    fs::create_directory(dir / "dir.icn");
}

TEST_F(OpenDialog, WithoutIconFilesTheListIsEmptyAndTheArrowsMoveOnlyTheThumb) {
    decoys(dir);
    // The drawing colour light green: the scroll bar's frame takes it.
    const Outcome r = run(click(552, 255, 1, 2, 20) + click(240, 250, 1, 2, 20) + kOpenTool + "indices open.bin\n" +
                          kDown + "indices down.bin\n" + kUp + "indices up.bin\n" + row(0) + "indices row.bin\n" +
                          kCancel + "indices closed.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen open = screen("open.bin"), down = screen("down.bin"), up = screen("up.bin");
    ASSERT_TRUE(box_open(open));
    expect_title(open, "");
    expect_rows(open, {});
    expect_thumb(open, Top);
    // The scroll bar in the drawing colour, the arrows in light cyan.
    EXPECT_TRUE(open.all(320, 210, 330, 210, 10));
    EXPECT_TRUE(open.all(320, 270, 330, 270, 10));
    EXPECT_TRUE(open.all(320, 210, 320, 270, 10));
    EXPECT_TRUE(open.all(330, 210, 330, 270, 10));
    EXPECT_TRUE(open.all(322, 217, 328, 217, 11));
    EXPECT_EQ(open.at(325, 212), 11);
    EXPECT_TRUE(open.all(322, 263, 328, 263, 11));
    EXPECT_EQ(open.at(325, 268), 11);
    // The caption and the buttons.
    EXPECT_GT(open.count(344, 200, 399, 214, 14), 20);
    EXPECT_EQ(text_mismatch(open, 350, 239, "[OK]", 15, 0, 8), "");
    EXPECT_EQ(text_mismatch(open, 335, 259, "[CANCEL]", 15, 0, 8), "");
    expect_rows(down, {});
    expect_thumb(down, Bottom);
    expect_rows(up, {});
    expect_thumb(up, Top);
    // A row holds the empty name: it cannot be opened, the preview is the empty picture.
    const Screen s = screen("row.bin");
    expect_title(s, "");
    expect_frame(s, 0, 14);
    expect_preview(s, record([](int, int) { return 0; }));
    EXPECT_EQ(sounds(r), std::vector<std::string>{"sound 400"});
    EXPECT_FALSE(box_open(screen("closed.bin")));
}

TEST_F(OpenDialog, SevenNamesSortedWithCapitalsAndDownRewritesThem) {
    decoys(dir);
    icons(kSeven);
    const Outcome r = run(kOpenTool + "indices open.bin\n" + kDown + "indices down.bin\n" + kUp + "indices up.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen open = screen("open.bin"), down = screen("down.bin"), up = screen("up.bin");
    expect_rows(open, kSeven);
    expect_thumb(open, Top);
    expect_rows(down, kSeven);
    expect_thumb(down, Bottom);
    expect_rows(up, kSeven);
    expect_thumb(up, Top);
    EXPECT_TRUE(sounds(r).empty());
}

TEST_F(OpenDialog, EightNamesTheEighthAloneOnTheSecondPage) {
    std::vector<std::string> eight = kSeven;
    eight.push_back("gnu.icn");
    icons(eight);
    const Outcome r = run(kOpenTool + kDown + "indices down.bin\n" + kDown + "indices down2.bin\n" + row(0) +
                          "indices chosen.bin\n" + kUp + "indices up.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    expect_rows(screen("down.bin"), {"gnu.icn"});
    expect_rows(screen("down2.bin"), {"gnu.icn"});
    const Screen chosen = screen("chosen.bin");
    expect_title(chosen, "gnu.icn");
    expect_preview(chosen, picture(7));
    const Screen up = screen("up.bin");
    expect_rows(up, kSeven);
    expect_thumb(up, Top);
    // A scroll takes the highlight frame away.
    EXPECT_EQ(up.count(207, 203, 207, 213, 14), 0);
}

TEST_F(OpenDialog, ThirtyFilesListTheFirstTwentyFive) {
    std::vector<std::string> names;
    for (int k = 0; k < 30; ++k) names.push_back(std::string(k < 10 ? "f0" : "f") + std::to_string(k) + ".icn");
    icons(names);
    const Outcome r = run(kOpenTool + kDown + "indices d7.bin\n" + kDown + "indices d14.bin\n" + kDown +
                          "indices d21.bin\n" + kDown + "indices d21b.bin\n" + row(3) + "indices chosen.bin\n" +
                          row(4) + row(6) + "indices past.bin\n" + kOk + "indices loaded.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto page = [&](int from, int n) { return std::vector<std::string>(names.begin() + from, names.begin() + from + n); };
    expect_rows(screen("d7.bin"), page(7, 7));
    expect_rows(screen("d14.bin"), page(14, 7));
    expect_rows(screen("d21.bin"), page(21, 4));
    expect_rows(screen("d21b.bin"), page(21, 4));
    expect_thumb(screen("d21b.bin"), Bottom);
    const Screen chosen = screen("chosen.bin"), past = screen("past.bin");
    expect_title(chosen, "f24.icn");
    expect_frame(chosen, 3, 14);
    expect_preview(chosen, picture(24));
    // Rows 4 to 6 of the last page would be entries 25 to 27: the clicks are ignored.
    EXPECT_EQ(first_difference(chosen, past, 197, 182, 407, 279), "");
    EXPECT_TRUE(sounds(r).empty());
    // OK opens the last name clicked.
    const Screen loaded = screen("loaded.bin");
    for (int rr = 0; rr < 16; ++rr)
        for (int c = 0; c < 16; ++c) EXPECT_TRUE(square_is(loaded, rr, c, picture(24)[rr][c])) << rr << "," << c;
}

TEST_F(OpenDialog, AClickHighlightsItsRowNamesItOnTheTitleBarAndPreviewsIt) {
    icons(kSeven);
    const Outcome r = run(kOpenTool + row(1) + "indices long.bin\n" + row(3) + "indices short.bin\n" + kDown +
                          "indices down.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen first = screen("long.bin"), second = screen("short.bin");
    expect_frame(first, 1, 14);
    expect_title(first, "LONGNAME.icn");
    expect_preview(first, picture(1));
    // The second name replaces the longer first one without remains; the old frame is gone.
    expect_frame(second, 3, 14);
    EXPECT_EQ(second.count(207, 214, 207, 222, 14), 0);
    EXPECT_TRUE(second.all(208, 213, 316, 213, 0));
    expect_title(second, "cat.icn");
    expect_preview(second, picture(3));
    expect_rows(second, kSeven);
    // A scroll takes the frame away; the title bar keeps the name.
    const Screen down = screen("down.bin");
    expect_frame(down, 3, 0);
    expect_title(down, "cat.icn");
    expect_rows(down, kSeven);
    EXPECT_TRUE(sounds(r).empty());
}

TEST_F(OpenDialog, TheListsEdgesDecideWhichRowAPressSelects) {
    icons(kSeven);
    struct Case {
        int x, y;
        const char* title;  // the name on the title bar afterwards
    };
    const Case cases[] = {{250, 204, "BIRD.ICN"}, {250, 272, "fox.icn"},     {250, 203, "fox.icn"},
                          {250, 273, "fox.icn"},  {208, 215, "LONGNAME.icn"}, {316, 225, "apple.icn"},
                          {207, 235, "apple.icn"}, {317, 235, "apple.icn"}};
    std::string script = kOpenTool;
    for (size_t k = 0; k < std::size(cases); ++k)
        script += click(cases[k].x, cases[k].y, 1, 2, 20) + "indices c" + std::to_string(k) + ".bin\n";
    const Outcome r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(std::to_string(cases[k].x) + "," + std::to_string(cases[k].y));
        expect_title(screen(std::string("c") + std::to_string(k) + ".bin"), cases[k].title);
    }
}

TEST_F(OpenDialog, OkLoadsTheFileIntoTheGridAndRedCellsShowBetweenTheLines) {
    // Each cell in the colour of its column: column 4 is red.
    icon("cols.icn", record([](int, int c) { return c; }));
    icon("ones.icn", record([](int, int) { return 1; }));
    const Outcome r = run(kOpenTool + row(0) + kOk + "indices cols.bin\n" + kOpenTool + row(1) + kOk +
                          "indices ones.bin\n" + at(170, 100, 10) + "indices preview.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(sounds(r).empty());
    const Screen cols = screen("cols.bin"), ones = screen("ones.bin");
    EXPECT_FALSE(box_open(cols));
    for (int rr = 0; rr < 16; ++rr)
        for (int c = 0; c < 16; ++c) EXPECT_TRUE(square_is(cols, rr, c, c)) << rr << "," << c;
    // Column 4 is red between whole lines.
    EXPECT_TRUE(grid_lines_whole(cols));
    // A later Open refills every square, the red ones too.
    for (int rr = 0; rr < 16; ++rr)
        for (int c = 0; c < 16; ++c) EXPECT_TRUE(square_is(ones, rr, c, 1)) << rr << "," << c;
    EXPECT_TRUE(grid_lines_whole(ones));
    // The drawing itself holds the new picture: the preview shows it on the next grid pass.
    const Screen p = screen("preview.bin");
    EXPECT_TRUE(p.all(layout::preview_image, 1));
}

TEST_F(OpenDialog, CancelChangesNothingAndSoundsNothing) {
    icons(kSeven);
    const std::string prepare =
        click(170, 100, 1, 2, 20) + click(190, 120, 1, 2, 20) + at(360, 261, 10) + at(580, 178, 10);
    const Outcome r = run(prepare + "indices before.bin\n" + kOpenTool + row(2) + row(5) + kCancel +
                          "indices after.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(sounds(r).empty());
    EXPECT_EQ(first_difference(screen("before.bin"), screen("after.bin")), "");
}

TEST_F(OpenDialog, UnopenableAndShortFilesSoundTheirTones) {
    icon("full.icn", record([](int, int) { return 7; }));
    // 100 bytes: the first 50 cells in light blue.
    std::vector<uint8_t> part;
    for (int k = 0; k < 50; ++k) part.insert(part.end(), {9, 0});
    write("short.icn", part);
    const Record short_on_empty = record([](int r, int c) { return 16 * r + c < 50 ? 9 : 0; });
    const Record short_on_full = record([](int r, int c) { return 16 * r + c < 50 ? 9 : 7; });
    const std::string paint = click(170, 300, 1, 2, 20) + click(470, 400, 1, 2, 20);  // cells (10,0) and (15,15)
    const std::string script = paint + "indices painted.bin\n" +
                               // OK without any click in this run: the empty name.
                               kOpenTool + kOk + "indices none.bin\n" +
                               // The short file after a whole one keeps the rest of the preview.
                               kOpenTool + row(0) + row(1) + "indices mixed.bin\n" + kCancel +
                               // A new use starts from the empty picture again; OK reads the short file.
                               kOpenTool + row(1) + "indices fresh.bin\n" + kOk + "indices loaded.bin\n";
    const Outcome r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(sounds(r), (std::vector<std::string>{"sound 400", "sound 900", "sound 900", "sound 900"}));
    const Screen painted = screen("painted.bin");
    EXPECT_EQ(first_difference(painted, screen("none.bin"), layout::grid_lines), "");
    expect_preview(screen("mixed.bin"), short_on_full);
    expect_preview(screen("fresh.bin"), short_on_empty);
    const Screen loaded = screen("loaded.bin");
    for (int rr = 0; rr < 16; ++rr)
        for (int c = 0; c < 16; ++c) {
            const int want = 16 * rr + c < 50 ? 9 : (rr == 10 && c == 0) || (rr == 15 && c == 15) ? 15 : 0;
            EXPECT_TRUE(square_is(loaded, rr, c, want)) << rr << "," << c;
        }
}

TEST_F(OpenDialog, AFileThatVanishesAfterTheListingCannotBeOpened) {
    icon("gone.icn", record([](int, int) { return 5; }));
    icon("stay.icn", record([](int, int) { return 6; }));
    // The replay stops at a screen dump into a pipe until the file has been removed.
    bool removed = false;
    const Outcome r = run_with_change(click(170, 100, 1, 2, 20) + kOpenTool + row(1) + "indices sync.fifo\n" +
                                          row(0) + "indices clicked.bin\n" + kOk + "indices after.bin\n",
                                      [&] { removed = fs::remove(dir / "gone.icn"); });
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(removed);
    EXPECT_EQ(sounds(r), (std::vector<std::string>{"sound 400", "sound 400"}));
    const Screen clicked = screen("clicked.bin"), after = screen("after.bin");
    expect_title(clicked, "gone.icn");
    expect_preview(clicked, record([](int, int) { return 6; }));
    EXPECT_TRUE(square_is(after, 0, 0, 15));
    EXPECT_TRUE(square_is(after, 0, 1, 0));
}

}  // namespace
