// Names that are not plain files: "cur.dat" or a listed icon file that is a directory, a
// pipe or a device counts as a file that cannot be opened (and never holds the editor
// up), and a save through symbolic links lands where the links lead, also where the
// last one leads to a file not there yet.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "replay_harness.h"
#include "screen_text.h"

namespace {

class FileKinds : public ReplayTest {
protected:
    void SetUp() override {
        ReplayTest::SetUp();
        // A run that waits on a pipe would never end by itself.
        timeout_seconds = 30;
    }
};

enum class Kind { directory, pipe, link_to_directory, device };

const char* name_of(Kind k) {
    switch (k) {
        case Kind::directory: return "a directory";
        case Kind::pipe: return "a pipe";
        case Kind::link_to_directory: return "a link to a directory";
        case Kind::device: return "a link to /dev/null";
    }
    return "";
}

void make(const fs::path& p, Kind k) {
    switch (k) {
        case Kind::directory: fs::create_directory(p); break;
        case Kind::pipe: ASSERT_EQ(mkfifo(p.c_str(), 0600), 0) << std::strerror(errno); break;
        case Kind::link_to_directory:
            fs::create_directory(p.string() + ".d");
            fs::create_symlink(p.filename().string() + ".d", p);
            break;
        case Kind::device: fs::create_symlink("/dev/null", p); break;
    }
}

const Kind kKinds[] = {Kind::directory, Kind::pipe, Kind::link_to_directory, Kind::device};

TEST_F(FileKinds, ACurDatThatIsNotAFileCannotBeOpened) {
    // One 500 Hz tone as for a missing "cur.dat", not six 900 Hz ones for short records;
    // a tool panel of empty icons; and the run goes on to its end.
    for (Kind k : kKinds) {
        SCOPED_TRACE(name_of(k));
        fs::remove_all(dir / "cur.dat");
        fs::remove_all(dir / "cur.dat.d");
        make(dir / "cur.dat", k);
        const Outcome r = run("wait 10\nindices start.bin\n");
        ASSERT_FALSE(r.timed_out);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.events("sound"), std::vector<std::string>{"sound 500"});
        EXPECT_TRUE(screen("start.bin").all(550, 143, 565, 158, 0));
    }
}

std::vector<uint8_t> filled(int colour) {
    int16_t rec[16][16];
    for (auto& row : rec)
        for (int16_t& v : row) v = static_cast<int16_t>(colour);
    return stored(rec);
}

TEST_F(FileKinds, AListedFileThatBecomesANonFileCannotBeOpened) {
    // a.icn and b.icn are listed; then a.icn turns into something else. Clicked, it
    // sounds 400 Hz and previews nothing; opened with OK, it sounds 400 Hz again and the
    // drawing (cell 0,0 white) stays as it was.
    for (Kind k : kKinds) {
        SCOPED_TRACE(name_of(k));
        for (const char* n : {"a.icn", "a.icn.d", "b.icn"}) fs::remove_all(dir / n);
        write("a.icn", filled(5));
        write("b.icn", filled(6));
        const std::string script = click(cx(0), cy(0), 1, 2, 20) + at(100, 440, 10) + "indices before.bin\n" + click(580, 178, 1, 2, 20) +
                                   "indices sync.fifo\n" + click(250, 209, 1, 2, 20) + "indices clicked.bin\n" +
                                   click(365, 241, 1, 2, 20) + at(100, 440, 10) + "indices after.bin\n";
        const Outcome r = run_with_change(script, [&] {
            fs::remove(dir / "a.icn");
            make(dir / "a.icn", k);
        });
        ASSERT_FALSE(r.timed_out);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.events("sound"), (std::vector<std::string>{"sound 400", "sound 400"}));
        const Screen clicked = screen("clicked.bin"), after = screen("after.bin");
        EXPECT_EQ(text_mismatch(clicked, 255, 189, "a.icn", 4, 3, 8), "");
        EXPECT_TRUE(clicked.all(layout::open_preview_image, 0)) << "the preview";
        EXPECT_TRUE(square_is(after, 0, 0, 15));
        EXPECT_EQ(first_difference(screen("before.bin"), after, layout::grid_lines), "");
    }
}

TEST_F(FileKinds, ASaveThroughLinksLandsWhereTheyLead) {
    // Cell (0,0) painted white and saved under each name. The links stay links; the file
    // is made where the last one leads, a name relative to the link's own directory.
    fs::create_directory(dir / "sub");
    fs::create_symlink("missing.icn", dir / "one.icn");             // to a file not there yet
    fs::create_symlink("sub/mid.icn", dir / "two.icn");             // two links,
    fs::create_symlink("end.icn", dir / "sub" / "mid.icn");         // the second in sub/
    fs::create_symlink("nodir/x.icn", dir / "three.icn");           // into a missing directory
    int16_t rec[16][16] = {};
    rec[0][0] = 15;
    const std::string save = click(553, 178, 1, 2, 20);
    const Outcome r = run(click(cx(0), cy(0), 1, 2, 20) + save + "type one\nkey 13\n" + wait(300) + click(255, 262, 1, 2, 20) + save +
                          "type two\nkey 13\n" + wait(300) + click(255, 262, 1, 2, 20) + save + "type three\nkey 13\n" +
                          wait(300) + click(255, 262, 1, 2, 20) + wait(100) + key("32", 10));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(dir / "one.icn"));
    EXPECT_EQ(bytes("missing.icn"), stored(rec));
    EXPECT_TRUE(fs::is_symlink(dir / "two.icn"));
    EXPECT_TRUE(fs::is_symlink(dir / "sub" / "mid.icn"));
    EXPECT_EQ(bytes("sub/end.icn"), stored(rec));
    EXPECT_FALSE(fs::exists(dir / "end.icn"));
    // Where the link leads cannot be made: the save is refused and the link left alone.
    EXPECT_EQ(r.err, std::string("three.icn: ") + std::strerror(ENOENT) + "\n");
    EXPECT_TRUE(fs::is_symlink(dir / "three.icn"));
    EXPECT_EQ(fs::read_symlink(dir / "three.icn"), "nodir/x.icn");
}

}  // namespace
