// The Save dialog: the name typed with its caret, Enter and Backspace, OK and CANCEL, and
// a save that never loses the file it replaces.
#include <cstring>
#include <set>
#include <string>

#include "replay_harness.h"
#include "screen_text.h"

namespace {

class SaveDialog : public ReplayTest {
protected:
    // The names in the working directory, apart from the test's own files.
    std::set<std::string> files() const {
        std::set<std::string> v;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string n = e.path().filename().string();
            if (n == "cur.dat" || n == "script.txt" || n == "out.txt" || n == "err.txt" ||
                n.find(".bin") != std::string::npos)
                continue;
            v.insert(n);
        }
        return v;
    }
};

const std::string kSaveTool = click(553, 178, 1, 2, 20);
const std::string kOk = click(260, 263, 1, 2, 20);
const std::string kCancel = click(320, 263, 1, 2, 20);
const std::string kEnter = key("13", 10);

bool box_open(const Screen& s) { return s.at(300, 192) == 3 && s.at(300, 184) == 14; }

std::vector<uint8_t> junk(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 37 + 11);
    return v;
}

// A drawing with colours 15, 10 (stored with an added 0x0D) and 13 (a lone 0x0D), chosen in
// the colour picker; rec is the same drawing as a record.
std::string colourful_drawing(int16_t (&rec)[16][16]) {
    std::memset(rec, 0, sizeof rec);
    rec[0][0] = 15;
    rec[1][2] = 10;
    rec[15][15] = 10;
    rec[2][5] = 13;
    rec[3][0] = 13;
    return click(170, 100, 1, 2, 20) + click(552, 255, 1, 2, 20) + click(240, 250, 1, 2, 20) +
           click(210, 120, 1, 2, 20) + click(470, 400, 1, 2, 20) + click(552, 255, 1, 2, 20) +
           click(315, 250, 1, 2, 20) + click(270, 140, 1, 2, 20) + click(170, 160, 1, 2, 20);
}

TEST_F(SaveDialog, TypedNameWithBackspaceAndEnterThenOkWritesTheDrawing) {
    int16_t rec[16][16];
    // A press on CANCEL while the name is typed is not seen: the mouse is not polled then.
    const std::string script = colourful_drawing(rec) + kSaveTool + "type ABX\n" + key("8", 10) + "type C\n" +
                               wait(300) + "indices typing.bin\n" + kCancel + wait(100) + kEnter + wait(400) +
                               "indices typed.bin\n" + kOk + "indices after.bin\n";
    const Outcome r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(files(), std::set<std::string>{"ABC.icn"});
    EXPECT_EQ(bytes("ABC.icn"), stored(rec));
    EXPECT_EQ(bytes("ABC.icn").size(), 514u);

    const Screen typing = screen("typing.bin"), typed = screen("typed.bin");
    EXPECT_EQ(text_mismatch(typing, 205, 189, "Save!", 14, 3, 8), "");
    EXPECT_EQ(text_mismatch(typing, 210, 210, "Enter file name", 3, 0, 8), "");
    // The name in white, one character every 9 pixels; the erased X's cell shows the C.
    EXPECT_EQ(text_mismatch(typing, 251, 232, "ABC", 15, 0, 9), "");
    EXPECT_TRUE(typing.all(279, 230, 300, 241, 0));
    // The buttons grey while the name is typed, white afterwards.
    EXPECT_EQ(text_mismatch(typing, 247, 260, "[OK]  [CANCEL]", 8, 0, 8), "");
    EXPECT_EQ(text_mismatch(typed, 247, 260, "[OK]  [CANCEL]", 15, 0, 8), "");
    EXPECT_EQ(text_mismatch(typed, 251, 232, "ABC", 15, 0, 9), "");
    EXPECT_TRUE(typed.all(278, 230, 278, 240, 0));  // no caret after Enter
    EXPECT_FALSE(box_open(screen("after.bin")));
}

TEST_F(SaveDialog, CancelCreatesNoFileAndLeavesAnExistingOne) {
    write("OLD.icn", junk(700));
    const std::string prepare = click(170, 100, 1, 2, 20) + at(320, 263, 10) + at(553, 178, 10);
    const Outcome r = run(prepare + "indices before.bin\n" + kSaveTool + "type NEW\n" + kEnter + wait(300) +
                          click(260, 263, 3, 2, 20) + click(320, 263, 3, 2, 20) + "indices both.bin\n" + kCancel +
                          "indices after.bin\n" + kSaveTool + "type OLD\n" + kEnter + wait(300) + kCancel);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(files(), std::set<std::string>{"OLD.icn"});
    EXPECT_EQ(bytes("OLD.icn"), junk(700));
    // Both buttons together do nothing; CANCEL puts back the screen under the box.
    EXPECT_TRUE(box_open(screen("both.bin")));
    EXPECT_EQ(first_difference(screen("before.bin"), screen("after.bin")), "");
}

TEST_F(SaveDialog, FirstKeysBackspaceBeepsAndEnterGivesTheBareExtension) {
    // Backspace at the first cell, then after a letter was typed and erased again.
    const Outcome r = run(kSaveTool + key("8", 400) + "type A\n" + wait(400) + key("8", 400) + key("8", 400) +
                          "indices empty.bin\n" + kEnter + wait(300) + kOk);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files(), std::set<std::string>{".icn"});
    int16_t empty[16][16] = {};
    EXPECT_EQ(bytes(".icn"), stored(empty));
    EXPECT_TRUE(screen("empty.bin").all(252, 232, 300, 239, 0));
    // Two beeps of 100 Hz, each stopped 10 ms after it starts, and no other sound.
    std::vector<long> starts, stops;
    for (const std::string& l : r.lines()) {
        const long t = std::stol(l);
        const std::string rest = l.substr(l.find(' ') + 1);
        if (rest == "sound 100") starts.push_back(t);
        else if (rest == "nosound") stops.push_back(t);
        else if (rest.rfind("sound", 0) == 0) ADD_FAILURE() << l;
    }
    ASSERT_EQ(starts.size(), 2u) << r.out;
    ASSERT_EQ(stops.size(), 2u) << r.out;
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(stops[i] - starts[i], 10) << r.out;
}

TEST_F(SaveDialog, CaretIsOnFor200AndOffFor100MillisecondsUntilAKeyEndsItsPhase) {
    // Save opens at 5 or 6 ms. The A arrives while the caret is on, the B while it is off;
    // each is read at the end of that phase.
    const Outcome r = run(kSaveTool + "wait 74\nindices on1.bin\nwait 150\nindices off1.bin\nwait 150\n"
                          "indices on2.bin\nwait 150\nindices off2.bin\nwait 150\nindices on3.bin\nwait 20\n"
                          "type A\nwait 50\nindices before_a.bin\nwait 60\nindices after_a.bin\nwait 220\n"
                          "type B\nwait 45\nindices before_b.bin\nwait 20\nindices after_b.bin\nwait 10\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto caret = [](const Screen& s, int x) {
        if (s.all(x, 230, x, 240, 15)) return 1;
        if (s.count(x, 230, x, 240, 15) == 0) return 0;
        return -1;
    };
    // 100, 250, 400, 550, 700 ms: on, off, on, off, on.
    EXPECT_EQ(caret(screen("on1.bin"), 251), 1);
    EXPECT_EQ(caret(screen("off1.bin"), 251), 0);
    EXPECT_EQ(caret(screen("on2.bin"), 251), 1);
    EXPECT_EQ(caret(screen("off2.bin"), 251), 0);
    EXPECT_EQ(caret(screen("on3.bin"), 251), 1);
    // The A typed at 720 ms is drawn when the phase that began at about 605 ms ends.
    const Screen before_a = screen("before_a.bin"), after_a = screen("after_a.bin");
    EXPECT_EQ(caret(before_a, 251), 1);
    EXPECT_TRUE(before_a.all(252, 232, 259, 239, 0));
    EXPECT_EQ(text_mismatch(after_a, 251, 232, "A", 15, 0, 9), "");
    EXPECT_EQ(caret(after_a, 260), 1);
    // The B typed at 1050 ms, in the off phase of 1006 to 1106 ms, is drawn at its end.
    const Screen before_b = screen("before_b.bin"), after_b = screen("after_b.bin");
    EXPECT_EQ(caret(before_b, 260), 0);
    EXPECT_TRUE(before_b.all(260, 230, 268, 241, 0));
    EXPECT_EQ(text_mismatch(after_b, 251, 232, "AB", 15, 0, 9), "");
    EXPECT_EQ(caret(after_b, 269), 1);
}

TEST_F(SaveDialog, ANameThatCannotBeCreatedIsReportedAndWaitsForAKey) {
    // "/" is a character the user may type; a directory cannot be replaced by a picture.
    fs::create_directory(dir / "d.icn");
    struct Case {
        const char* name;
        int err;
    };
    for (const Case& c : {Case{"nodir/x", ENOENT}, Case{"d", EISDIR}}) {
        SCOPED_TRACE(c.name);
        const Outcome r = run(kSaveTool + "type " + c.name + "\n" + kEnter + wait(300) + kOk + wait(200) +
                              "indices waiting.bin\n" + key("32", 20) + "indices after.bin\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, std::string(c.name) + ".icn: " + std::strerror(c.err) + "\n");
        EXPECT_EQ(files(), std::set<std::string>{"d.icn"});
        EXPECT_TRUE(fs::is_empty(dir / "d.icn"));
        EXPECT_FALSE(fs::exists(dir / "nodir"));
        EXPECT_TRUE(box_open(screen("waiting.bin")));
        EXPECT_FALSE(box_open(screen("after.bin")));
    }
}

TEST_F(SaveDialog, AReplacedFileKeepsItsPermissionsAndItsPlaceBehindALink) {
    write("KEEP.icn", junk(600));
    fs::permissions(dir / "KEEP.icn", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directory(dir / "real");
    write("real/pic.icn", junk(300));
    fs::create_symlink("real/pic.icn", dir / "LINK.icn");
    int16_t rec[16][16];
    const Outcome r = run(colourful_drawing(rec) + kSaveTool + "type KEEP\n" + kEnter + wait(300) + kOk +
                          kSaveTool + "type LINK\n" + kEnter + wait(300) + kOk);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(bytes("KEEP.icn"), stored(rec));
    EXPECT_EQ(fs::status(dir / "KEEP.icn").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::is_symlink(dir / "LINK.icn"));
    EXPECT_EQ(bytes("real/pic.icn"), stored(rec));
    EXPECT_EQ(files(), (std::set<std::string>{"KEEP.icn", "LINK.icn", "real"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);
}

TEST_F(SaveDialog, AFailingSaveLeavesTheOldFileWholeAndNoStrayFile) {
    struct Case {
        const char* fault;
        int err;
    };
    const Case cases[] = {{"", 0},
                          {"create=1", EIO},
                          {"write=1", ENOSPC},
                          {"close=2", EIO},  // the first close is that of "cur.dat" at start-up
                          {"replace=1", EIO}};
    int16_t rec[16][16];
    const std::string drawing = colourful_drawing(rec);
    for (const Case& c : cases) {
        for (const bool existing : {true, false}) {
            SCOPED_TRACE(std::string(c.fault) + (existing ? " over an existing file" : " to a new file"));
            fs::remove(dir / "KEEP.icn");
            if (existing) write("KEEP.icn", junk(600));
            const Outcome r = run(drawing + kSaveTool + "type KEEP\n" + kEnter + wait(300) + kOk + wait(100) +
                                      "indices waiting.bin\n" + key("13", 20) + "indices after.bin\n",
                                  {{"PICTARN_REPLAY_FAULTS", c.fault}});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_FALSE(box_open(screen("after.bin")));
            if (c.err == 0) {
                // Replaced without a question.
                EXPECT_EQ(r.err, "");
                EXPECT_EQ(files(), std::set<std::string>{"KEEP.icn"});
                EXPECT_EQ(bytes("KEEP.icn"), stored(rec));
                continue;
            }
            EXPECT_EQ(r.err, "KEEP.icn: " + std::string(std::strerror(c.err)) + "\n");
            EXPECT_TRUE(box_open(screen("waiting.bin")));
            if (existing) {
                EXPECT_EQ(files(), std::set<std::string>{"KEEP.icn"});
                EXPECT_EQ(bytes("KEEP.icn"), junk(600));
            } else {
                EXPECT_TRUE(files().empty());
            }
        }
    }
}

TEST_F(SaveDialog, AnArrowKeyEndsTheNameWhileItsScanCodeShows) {
    const Outcome r = run(kSaveTool + "type AB\n" + key("0 72", 10) + "type C\n" + wait(300) + "indices typed.bin\n" +
                          kEnter + wait(300) + kOk);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files(), std::set<std::string>{"AB.icn"});
    const Screen s = screen("typed.bin");
    EXPECT_EQ(text_mismatch(s, 251, 232, "AB", 15, 0, 9), "");
    EXPECT_TRUE(s.all(269, 232, 276, 239, 0));
    EXPECT_EQ(text_mismatch(s, 278, 232, "HC", 15, 0, 9), "");
}

TEST_F(SaveDialog, KeysPastTheEighthCharacterAreIgnored) {
    const Outcome r = run(kSaveTool + "type ABCDEFGHIJ\n" + wait(300) + "indices full.bin\n" + kEnter + wait(300) +
                          kOk + kSaveTool + "type 123456789\n" + key("8", 10) + "type Z\n" + wait(300) +
                          "indices edited.bin\n" + kEnter + wait(300) + kOk);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files(), (std::set<std::string>{"ABCDEFGH.icn", "1234567Z.icn"}));
    const Screen full = screen("full.bin"), edited = screen("edited.bin");
    EXPECT_EQ(text_mismatch(full, 251, 232, "ABCDEFGH", 15, 0, 9), "");
    EXPECT_TRUE(full.all(324, 232, 345, 239, 0));
    // The caret still blinks at the next free cell after the ignored keys.
    EXPECT_TRUE(full.all(323, 230, 323, 240, 15));
    EXPECT_EQ(text_mismatch(edited, 251, 232, "1234567Z", 15, 0, 9), "");
    EXPECT_TRUE(edited.all(324, 232, 345, 239, 0));
}

}  // namespace
