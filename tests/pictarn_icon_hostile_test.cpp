// pictarn-icon from-cur, from-ani and from-xcursor on pointer files nobody vouches for:
// files cut short, counts and sizes that lie, chunk lengths past the end, lists nested
// without end. Each is built here from a good file, read by the program as a child
// process, and must end with one line naming the file and what is wrong and status 1,
// within a second and a few MiB of the peak memory of reading a good file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <fstream>
#include <string>
#include <vector>

#include "deflate_pieces.h"
#include "measured_run.h"
#include "pointers/animation.h"
#include "pointers/le_bytes.h"
#include "pointers/pointer_files.h"
#include "pointers/theme.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using pictarn_icon::patch32;
using pictarn_icon::put32;

// Fills twelve rows as a triangle, row y taking cells 0 to y: row 3 reads 13, 10, 10, 13, the
// outline in 13 and the inside in 10. The remaining cells keep what PointerFrame starts with.
pictarn_icon::PointerFrame arrow_frame() {
    pictarn_icon::PointerFrame f;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x <= y; ++x) f.picture[y][x] = static_cast<int16_t>(x == 0 || x == y ? 13 : 10);
    return f;
}

// The good files that the cases below damage. They are built before main runs, in this order, and
// stay const: the helpers work on copies, so one case cannot spoil the next.
const Bytes kCur = pictarn_icon::build_cur(arrow_frame().picture, 0, 0, true, {32});
const Bytes kAni = pictarn_icon::build_ani({arrow_frame(), arrow_frame()}, 0, 0, true, {32});
// Two frames at two sizes give four images and so four table entries, which the offset xc_chunk in
// the first test counts on.
const Bytes kXcursor = pictarn_icon::build_xcursor_frames({arrow_frame(), arrow_frame()}, 0, 0, true, {24, 32});

// n must not exceed b.size(), since nothing here checks it and the range would run past the
// vector's end.
Bytes cut(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); }

// Takes the bytes by value and returns the changed copy, so calls can be nested to change several
// fields, as the case of 0 x 0 pixels does with width and height.
Bytes with32(Bytes b, size_t at, uint32_t v) {
    patch32(b, at, v);
    return b;
}

// Stores the low byte first, as these formats do, and drops the bits above 16: 65535 becomes FF
// FF. Both bytes must already exist in b.
Bytes with16(Bytes b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
    return b;
}

// The offset of a chunk's id in an .ani file as build_ani lays it out.
size_t ani_at(const Bytes& b, const char* id) {
    // Starts behind the 12 bytes of RIFF, length and ACON, then moves on byte by byte rather than
    // from chunk to chunk, so the first match wins wherever it lies. The id must have four
    // characters.
    for (size_t i = 12; i + 4 <= b.size(); ++i)
        if (std::memcmp(&b[i], id, 4) == 0) return i;
    // ADD_FAILURE marks the test as failed but does not leave the function, and ASSERT macros
    // cannot be used where a value is returned. The 0 merely lets the caller go on.
    ADD_FAILURE() << "no " << id;
    return 0;
}

// RIFF ACON with a header for `frames` frames and `body` after it.
Bytes ani_of(uint32_t frames, uint32_t steps, uint32_t flags, const Bytes& body) {
    // The RIFF length is left at 0 until the body is in place; the 36 that ends this line is the
    // length of the anih chunk.
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'C', 'O', 'N', 'a', 'n', 'i', 'h', 36, 0, 0, 0};
    // Nine fields of four bytes make up those 36 bytes, and the first repeats the length. The
    // number of frames thus lies 12 bytes after the chunk's id: 8 for id and length, 4 for this
    // first field. In flags, 1 says the frames are icon or cursor files and 2 that a seq chunk
    // gives their order.
    for (const uint32_t v : {36u, frames, steps, 0u, 0u, 0u, 0u, 6u, flags}) put32(b, v);
    b.insert(b.end(), body.begin(), body.end());
    // A RIFF length leaves out the id and the length field themselves, hence the 8: with an empty
    // body the file has 56 bytes and states 48. Keeping it right leaves the lie to the arguments.
    patch32(b, 4, static_cast<uint32_t>(b.size() - 8));
    return b;
}

Bytes list_fram(const Bytes& inside) {
    Bytes b = {'L', 'I', 'S', 'T', 0, 0, 0, 0, 'f', 'r', 'a', 'm'};
    // The length counts the four letters of fram as well as the contents, but not LIST or itself:
    // 20 bytes inside give 24.
    patch32(b, 4, static_cast<uint32_t>(4 + inside.size()));
    b.insert(b.end(), inside.begin(), inside.end());
    return b;
}

Bytes icon_chunk(const Bytes& cur) {
    Bytes b = {'i', 'c', 'o', 'n', 0, 0, 0, 0};
    patch32(b, 4, static_cast<uint32_t>(cur.size()));
    b.insert(b.end(), cur.begin(), cur.end());
    // RIFF chunks start at even offsets, so odd data gets a padding byte that the chunk's own
    // length does not count: 5 bytes of data state 5 and take 14 in all. The enclosing list does
    // count it, as it measures the finished chunk.
    if (cur.size() % 2) b.push_back(0);
    return b;
}

// A LIST fram inside a LIST fram, `depth` deep, the cursor at the bottom.
Bytes nested_lists(int depth) {
    // The headers are written front to back with lengths worked out beforehand. Wrapping the bytes
    // in list_fram once per level would copy the whole buffer each time, far too slow at a depth
    // of 100000.
    const Bytes inside = icon_chunk(kCur);
    Bytes b;
    for (int i = 0; i < depth; ++i) {  // the outermost first: each holds the levels below
        b.insert(b.end(), {'L', 'I', 'S', 'T', 0, 0, 0, 0, 'f', 'r', 'a', 'm'});
        // The 12-byte header was just appended, so its length field begins 8 bytes before the end.
        // It covers fram, the cursor chunk and the headers still to come: with depth 3 the
        // outermost states 4 + 24 + the chunk, the innermost 4 + the chunk.
        patch32(b, b.size() - 8, static_cast<uint32_t>(4 + inside.size() + 12 * static_cast<size_t>(depth - 1 - i)));
    }
    b.insert(b.end(), inside.begin(), inside.end());
    return b;
}

Bytes xcursor_header(uint32_t entries) {
    Bytes b;
    // Four fields of four bytes, the second stating their total of 16, so the table of entries
    // starts at offset 16.
    for (const uint32_t v : {0x72756358u, 16u, 0x10000u, entries}) put32(b, v);
    return b;
}

// One Xcursor image of w x h (its pixels claimed, none there).
Bytes xcursor_claiming(uint32_t w, uint32_t h) {
    Bytes b = xcursor_header(1);
    // The first three values are the table entry, whose position 28 is 16 for the header plus 12
    // for the entry itself. The nine from 36 on are the image's own header of 36 bytes, repeating
    // type and size from the entry. The file ends there at 64 bytes, whatever w and h claim.
    for (const uint32_t v : {0xfffd0002u, 32u, 28u, 36u, 0xfffd0002u, 32u, 1u, w, h, 0u, 0u, 0u}) put32(b, v);
    return b;
}

// `entries` table entries all pointing at one opaque Xcursor image of side x side.
Bytes xcursor_sharing(uint32_t entries, uint32_t side) {
    Bytes b = xcursor_header(entries);
    // The image follows the table, so its position depends on the number of entries: 1024 of them
    // put it at 16 + 12288 = 12304.
    const uint32_t at = 16 + 12 * entries;
    for (uint32_t i = 0; i < entries; ++i)
        for (const uint32_t v : {0xfffd0002u, 32u, at}) put32(b, v);
    for (const uint32_t v : {36u, 0xfffd0002u, 32u, 1u, side, side, 0u, 0u, 50u}) put32(b, v);
    // Adds four bytes of FF per pixel, widening side to size_t before multiplying. At side 512
    // that is 1 MiB of pixels, which 1024 entries would turn into 1 GiB if each were given its own
    // copy.
    b.resize(b.size() + 4 * size_t{side} * side, 0xFF);
    return b;
}

// ---- theme zips ----------------------------------------------------------------------------

constexpr size_t kMiB = 1 << 20;

// Raw deflate of `mib` MiB of zeros, about a thousandfold smaller: one MiB compressed
// with a full flush (whole blocks that refer to nothing before them), repeated, then the
// final empty block.
Bytes deflated_zeros(size_t mib) {
    // Compressed once and then copied, so making a stream of 2048 MiB costs the compression of a
    // single one.
    const Bytes one = flushed_piece(Bytes(kMiB, 0));
    Bytes out;
    for (size_t i = 0; i < mib; ++i) out.insert(out.end(), one.begin(), one.end());
    // The pieces before it leave the stream open; without this closing block an inflater would
    // reach the end of the data still waiting for more.
    const Bytes last = flushed_piece({}, Z_FINISH);
    out.insert(out.end(), last.begin(), last.end());
    return out;
}

// One archive entry. What the headers state is kept apart from the data, so a test can make the
// two disagree; zip_of writes both as given and checks nothing. Method 0 means stored, 8 deflated.
struct ZipItem {
    std::string name;
    Bytes data;         // as stored
    uint32_t size = 0;  // as stated
    uint32_t method = 0;
    uint32_t crc = 0;
};

// An honest entry: the stated size and the checksum are taken from the data, so a reader has
// nothing to object to except the name or the contents.
ZipItem stored(const std::string& name, const Bytes& data) {
    return {name, data, static_cast<uint32_t>(data.size()), 0,
            static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())))};
}

// Puts the local headers and data into out while collecting the central directory in dir, then
// appends the directory and the end record. Counts and name lengths are written as 16 bits, sizes
// and offsets as 32.
Bytes zip_of(const std::vector<ZipItem>& items) {
    Bytes out, dir;
    for (const ZipItem& it : items) {
        // Must be taken before the local header is written, as the central record has to point at
        // that header's first byte.
        const uint32_t at = static_cast<uint32_t>(out.size());
        // Writes the fields that the local header and the central record have in common, and with
        // `central` the additional ones at their places between them. Sharing the code keeps the
        // two records of an entry in agreement.
        auto head = [&](Bytes& b, bool central) {
            put32(b, central ? 0x02014b50 : 0x04034b50);
            if (central) b.insert(b.end(), {20, 3});  // made by: Unix
            // Five fields of two bytes: version needed, flags, method, time and date. The date
            // 0x21 is month 1, day 1 of year 0, the earliest valid DOS date; a plain 0 would name
            // month 0.
            b.insert(b.end(), {20, 0, 0, 0, static_cast<uint8_t>(it.method), 0, 0, 0, 0x21, 0});
            put32(b, it.crc);
            put32(b, static_cast<uint32_t>(it.data.size()));
            put32(b, it.size);
            b.insert(b.end(), {static_cast<uint8_t>(it.name.size()), static_cast<uint8_t>(it.name.size() >> 8), 0, 0});
            if (central) {
                b.insert(b.end(), {0, 0, 0, 0, 0, 0});
                // The upper half of the external attributes holds the Unix mode, here a regular
                // file with permissions 644. A reader takes it as such because the record says it
                // was made on Unix.
                put32(b, 0100644u << 16);
                put32(b, at);
            }
            b.insert(b.end(), it.name.begin(), it.name.end());
        };
        head(out, false);
        out.insert(out.end(), it.data.begin(), it.data.end());
        head(dir, true);
    }
    // The directory starts where the last entry's data ends; the end record needs this offset
    // after dir has been appended, so it is noted first.
    const uint32_t dir_at = static_cast<uint32_t>(out.size());
    out.insert(out.end(), dir.begin(), dir.end());
    put32(out, 0x06054b50);
    // Two disk numbers of 0, then the number of entries twice, for this disk and in total. With
    // the signature, directory size, offset and comment length the record takes 22 bytes, and the
    // second test patches it by counting back from the end.
    out.insert(out.end(), {0, 0, 0, 0, static_cast<uint8_t>(items.size()), static_cast<uint8_t>(items.size() >> 8),
                           static_cast<uint8_t>(items.size()), static_cast<uint8_t>(items.size() >> 8)});
    put32(out, static_cast<uint32_t>(dir.size()));
    put32(out, dir_at);
    out.insert(out.end(), {0, 0});
    return out;
}

const Bytes kIndexTheme = [] {
    const std::string t = "[Icon Theme]\nName=Hostile\nInherits=Adwaita\n";
    return Bytes(t.begin(), t.end());
}();

// Builds an installer script for one pointer. `copied` goes into the list of files to copy and
// `arrow` into the registry value that describes the scheme, so a case can put a bad path in
// either place and leave the other harmless.
Bytes inf_text(const std::string& copied, const std::string& arrow) {
    const std::string t = "[Version]\r\nSignature=\"$CHICAGO$\"\r\n[DefaultInstall]\r\nCopyFiles=Files\r\n"
                          "[Files]\r\n" + copied + "\r\n[Reg]\r\n"
                          "HKCU,\"Control Panel\\Cursors\\Schemes\",\"S\",,\"" + arrow + "\"\r\n";
    return Bytes(t.begin(), t.end());
}

// The table of a run each: its line, and the checks every case shares.
class Table {
public:
    // A good file (`words` empty) converts; any other ends with one line naming `in` and
    // saying `words`, status 1. Either within a second and 8 MiB of the good files' peak.
    void add(const char* name, const measured::Ran& r, const std::string& in, const char* words) {
        char line[200];
        std::snprintf(line, sizeof line, "  %8ld  %7.3f  %6d  %s\n", r.peak_kib, r.seconds, r.status, name);
        text_ += line;
        if (*words == 0) {
            EXPECT_EQ(r.status, 0) << r.err;
            // The limit for later cases grows only here, so the good files must be added first; a
            // bad file added before them would be held to 8 MiB in total.
            good_peak_ = std::max(good_peak_, r.peak_kib);
        } else {
            EXPECT_EQ(r.status, 1);
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix. The path must be the one given on the command line, even when the
            // trouble lies in a file inside an archive.
            EXPECT_EQ(r.err.rfind("pictarn-icon: " + in + ": ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(words), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
        EXPECT_LT(r.seconds, 1.0);
        // Peaks are in KiB, so 8 * 1024 is 8 MiB: a good peak of 6000 allows 14192. Measuring
        // against good files leaves out what the program needs just to run.
        EXPECT_LE(r.peak_kib, good_peak_ + 8 * 1024) << "peak " << r.peak_kib << " KiB against " << good_peak_;
    }

    // Printing from the destructor shows the table even when a test ends early. The object must
    // live inside a test body, since RecordProperty attaches the text to the test that is running.
    ~Table() {
        std::printf("%s", text_.c_str());
        testing::Test::RecordProperty("peak_memory", text_);
    }

private:
    long good_peak_ = 0;
    std::string text_ = "\n  peak KiB  seconds  status  case\n";
};

// Gives each test a folder of its own. The cases within a test share it and reuse the same file
// names, so the loops clear the previous output before each run.
class PointerFilesFromOutside : public ::testing::Test {
protected:
    void SetUp() override { dir = test_folder::make("icon-hostile"); }
    void TearDown() override { test_folder::finish(dir); }
    fs::path dir;
};

TEST_F(PointerFilesFromOutside, EndCleanlyInLittleTimeAndMemory) {
    struct Case {
        const char* name;
        const char* command;
        Bytes file;
        const char* words;  // what the line says; empty for a good file
    };
    // Behind the 6-byte file header and one directory entry of 16 bytes. The entry's offset field
    // is thus at 6 + 12 = 18. Within the page header, width is at +4, height at +8, bits per pixel
    // at +14 and palette colours at +32; the height covers bitmap and mask, so 200000 there means
    // 100000 pixels.
    const size_t cur_page = 22;  // the BITMAPINFOHEADER of build_cur's one page
    Bytes many_icons;
    // Chunks of length 0, 8 bytes apiece, so 100000 frames take only 800000 bytes and the header's
    // count is true. What gets refused is the number itself.
    for (int i = 0; i < 100000; ++i) many_icons.insert(many_icons.end(), {'i', 'c', 'o', 'n', 0, 0, 0, 0});
    // The table's first entry has its position at 16 + 8. In the image header, +8 is the nominal
    // size, which must equal the entry's, and +24 the horizontal hot spot, where 1000 lies outside
    // an image of 24 or 32 pixels.
    const size_t xc_chunk = 16 + 12 * 4;  // the first image chunk of kXcursor (4 entries)
    // The good files come first because Table takes its memory limit from them. The expected words
    // differ by fault, so a file refused for the wrong reason fails too.
    const Case cases[] = {
        {"a good .cur", "from-cur", kCur, ""},
        {"a good .ani", "from-ani", kAni, ""},
        {"a good Xcursor", "from-xcursor", kXcursor, ""},
        {".cur cut off in its pixels", "from-cur", cut(kCur, 300), "run past the end"},
        {".cur cut off in its directory", "from-cur", cut(kCur, 15), "does not fit"},
        {".cur of 65535 pages in 40 bytes", "from-cur", with16(cut(kCur, 40), 4, 65535),
         "directory of 65535 pages does not fit in the file's 40 bytes"},
        {".cur page at an offset past the end", "from-cur", with32(kCur, 18, 0x7FFFFFF0), "past the end"},
        {".cur page of 0 x 0 pixels", "from-cur", with32(with32(kCur, cur_page + 4, 0), cur_page + 8, 0),
         "0 x 0 pixels"},
        {".cur page of 100000 x 100000 pixels", "from-cur",
         with32(with32(kCur, cur_page + 4, 100000), cur_page + 8, 200000), "100000 x 100000 pixels"},
        {".cur page of 2^31 palette colours", "from-cur",
         with16(with32(kCur, cur_page + 32, 0x80000000), cur_page + 14, 8), "palette of 2147483648 colours"},
        {".ani cut off", "from-ani", cut(kAni, kAni.size() / 2), "runs past the end of the file"},
        {".ani chunk length past the end", "from-ani", with32(kAni, ani_at(kAni, "LIST") + 4, 0x7FFFFFFF),
         "past the end of its RIFF form"},
        {".ani frame length past its list", "from-ani", with32(kAni, ani_at(kAni, "icon") + 4, 0x7FFFFF00),
         "past the end of its list"},
        {".ani of 2^31 frames", "from-ani", with32(kAni, ani_at(kAni, "anih") + 12, 0x80000000),
         "counts 2147483648 frames, the file holds 2"},
        {".ani of 2^31 steps", "from-ani",
         ani_of(1, 0x80000000, 3, list_fram(icon_chunk(kCur))), "2147483648 steps"},
        {".ani step showing frame 2^31", "from-ani",
         ani_of(1, 1, 3, [] {
             Bytes b = {'s', 'e', 'q', ' ', 4, 0, 0, 0};
             // The one step points at frame 2^31 counted from 0. The message counts frames from 1
             // and so says 2147483649, which also shows that the number was not taken as negative.
             put32(b, 0x80000000);
             const Bytes l = list_fram(icon_chunk(kCur));
             b.insert(b.end(), l.begin(), l.end());
             return b;
         }()),
         "shows frame 2147483649 of 1"},
        {".ani of 100000 empty frames", "from-ani", ani_of(100000, 0, 1, list_fram(many_icons)),
         "more than 1024 frames"},
        {".ani lists nested 100000 deep", "from-ani", ani_of(1, 0, 1, nested_lists(100000)), "holds no frames"},
        {".ani without its header", "from-ani", [] {
             // Put together by hand, as ani_of would add the header; the RIFF length is still set
             // correctly, so the absent anih chunk is the one thing wrong.
             Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'C', 'O', 'N'};
             const Bytes l = list_fram(icon_chunk(kCur));
             b.insert(b.end(), l.begin(), l.end());
             patch32(b, 4, static_cast<uint32_t>(b.size() - 8));
             return b;
         }(),
         "no anih chunk"},
        {".ani frame that is no cursor", "from-ani", ani_of(1, 0, 1, list_fram(icon_chunk(Bytes(64, 0xEE)))),
         "frame 1: not a Windows cursor file"},
        {"Xcursor cut off", "from-xcursor", cut(kXcursor, 1000), "run past the end"},
        {"Xcursor of 65535 entries in 40 bytes", "from-xcursor", [] {
             Bytes b = xcursor_header(65535);
             // Leaves 24 bytes after the header, room for two entries, where 65535 would need
             // 786420.
             b.resize(40, 0);
             return b;
         }(),
         "table of 65535 entries does not fit in the file's 40 bytes"},
        {"Xcursor image of 0 x 0", "from-xcursor", xcursor_claiming(0, 0), "0 x 0 pixels"},
        {"Xcursor image of 100000 x 100000", "from-xcursor", xcursor_claiming(100000, 100000),
         "100000 x 100000 pixels"},
        {"Xcursor image of 1024 x 1024 not there", "from-xcursor", xcursor_claiming(1024, 1024),
         "run past the end"},
        {"Xcursor image at a position past the end", "from-xcursor", with32(kXcursor, 16 + 8, 0xFFFFFFF0),
         "past the end"},
        {"Xcursor hot spot outside its image", "from-xcursor", with32(kXcursor, xc_chunk + 24, 1000),
         "hot spot of image 1 lies outside it"},
        {"Xcursor of 1024 entries sharing one 512 x 512 image", "from-xcursor", xcursor_sharing(1024, 512),
         "image 2 overlaps others"},
        {"Xcursor chunk unlike its entry", "from-xcursor", with32(kXcursor, xc_chunk + 8, 77),
         "does not match its table entry"},
        {"no pointer file at all", "from-cur", Bytes(100, 'x'), "not a Windows cursor file"},
        {"an empty file", "from-xcursor", Bytes(), "not an X11 cursor file"},
    };
    // Outside the loop, so the peak of the good files carries over to the cases after them.
    Table table;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = (dir / "in.pointer").string(), out = (dir / "out.icn").string();
        // The stream is a temporary, destroyed at the end of this statement; that flushes and
        // closes the file before the child process opens it.
        std::ofstream(in, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.file.data()), static_cast<std::streamsize>(c.file.size()));
        // The good .ani leaves its frames here and the other good files leave out.icn; either
        // would make the check for no output fail in a later case.
        fs::remove_all(dir / "frames");
        fs::create_directory(dir / "frames");
        fs::remove(out);
        // from-ani writes one picture per frame and so is given a folder, the other commands a
        // single file.
        const std::string target = std::string(c.command) == "from-ani" ? (dir / "frames").string() : out;
        const measured::Ran r = measured::run(dir, {c.command, in, target});
        table.add(c.name, r, in, c.words);
        if (*c.words != 0) {
            EXPECT_FALSE(fs::exists(out));
            EXPECT_TRUE(fs::is_empty(dir / "frames"));
        }
    }
}

}  // namespace

namespace {

TEST_F(PointerFilesFromOutside, ThemesEndCleanlyInLittleTimeAndMemory) {
    const Bytes xcursor = kXcursor;
    const Bytes good_x11 = zip_of({stored("Hostile/index.theme", kIndexTheme), stored("Hostile/cursors/left_ptr", xcursor),
                                   stored("Hostile/cursors/watch", xcursor)});
    const Bytes bomb = deflated_zeros(2048);  // 2 GiB of zeros in some 2 MiB
    // The same 2 GiB stream with two false sizes: one far too small, so that inflating has to stop
    // once it passes 100000 bytes, and one close to 4 GiB. The checksum stays 0, as the size is
    // what should be reported.
    ZipItem lying{"Hostile/cursors/left_ptr", bomb, 100000, 8, 0};
    ZipItem huge{"Hostile/cursors/left_ptr", bomb, 0xFFFFFFFF, 8, 0};
    Bytes many = zip_of({stored("a", Bytes(10, 1))});
    // The end record closes the file, with the total count 12 bytes from its end and the count for
    // this disk 14. Both are set to FF FF, so they agree with each other and only the directory
    // contradicts them.
    many[many.size() - 12] = 0xFF;  // the end record's count of entries: 65535
    many[many.size() - 11] = 0xFF;
    many[many.size() - 14] = 0xFF;
    many[many.size() - 13] = 0xFF;
    Bytes dir_past = zip_of({stored("a", Bytes(10, 1))});
    // The offset field is followed just by the two bytes of the comment length, which puts it 6
    // bytes from the end.
    patch32(dir_past, dir_past.size() - 6, 0x7FFFFFF0);  // the central directory's offset
    const std::string big_index(1 << 20, '#');
    struct Case {
        const char* name;
        Bytes zip;
        const char* words;  // empty for a good theme
    };
    // Good themes of both kinds come first, again to set the memory limit. The bad names cover
    // parent folders, absolute paths and drive letters, first as entry names and then as paths
    // inside an .inf.
    const Case cases[] = {
        {"a good X11 theme", good_x11, ""},
        {"a good scheme", zip_of({stored("S/install.inf", inf_text("arrow.cur", "%10%\\C\\arrow.cur")),
                                  stored("S/arrow.cur", kCur)}),
         ""},
        {"an entry named ../", zip_of({stored("../evil.cur", kCur)}), "'../evil.cur' is named outside the archive's folder"},
        {"an entry named deep ../", zip_of({stored("a/b/../../../evil", kCur)}), "named outside"},
        {"an entry of an absolute name", zip_of({stored("/tmp/evil.cur", kCur)}), "named outside"},
        {"an entry on a drive", zip_of({stored("C:\\evil.cur", kCur)}), "named outside"},
        {"an entry that inflates to 2 GiB, saying 100000 bytes", zip_of({stored("Hostile/index.theme", kIndexTheme), lying}),
         "inflates past the 100000 bytes it states"},
        {"an entry saying 4 GiB", zip_of({huge}), "inflates to 4294967295 bytes"},
        {"65535 entries in a few bytes", many, "it lists 65535 entries"},
        {"a central directory past the end", dir_past, "central directory lies outside"},
        {"no zip at all", Bytes(5000, 'z'), "not a zip archive"},
        {"an .inf copying ../", zip_of({stored("S/install.inf", inf_text("..\\evil.cur", "%10%\\C\\arrow.cur")),
                                        stored("S/arrow.cur", kCur)}),
         "copies '..\\evil.cur', which is not a file beside it"},
        {"an .inf copying an absolute path", zip_of({stored("S/install.inf", inf_text("C:\\Windows\\evil.cur", "a.cur")),
                                                     stored("S/arrow.cur", kCur)}),
         "which is not a file beside it"},
        {"an .inf pointing at ..", zip_of({stored("S/install.inf", inf_text("arrow.cur", "%10%\\C\\..")),
                                           stored("S/arrow.cur", kCur)}),
         "outside the scheme"},
        {"an .inf naming a file not there", zip_of({stored("S/install.inf", inf_text("arrow.cur", "gone.cur"))}),
         "gone.cur is not in the scheme"},
        {"an index.theme of 1 MiB", zip_of({stored("T/index.theme", Bytes(big_index.begin(), big_index.end())),
                                            stored("T/cursors/left_ptr", xcursor)}),
         "more than such a file has"},
        {"a broken pointer in a theme", zip_of({stored("T/cursors/left_ptr", cut(xcursor, 500))}),
         "T/cursors/left_ptr: the pixels of image 1 run past the end of the file"},
    };
    Table table;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = (dir / "in.zip").string();
        std::ofstream(in, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.zip.data()), static_cast<std::streamsize>(c.zip.size()));
        // import creates this folder, so one left by a good theme would make the check after a bad
        // one fail.
        fs::remove_all(dir / "out");
        const measured::Ran r = measured::run(dir, {"import", in, (dir / "out").string()});
        table.add(c.name, r, in, c.words);
        // Holds in both directions: a good theme must produce the folder, and a refused one must
        // not leave even a partly filled one.
        EXPECT_EQ(fs::exists(dir / "out"), *c.words == 0);
        // Nothing written beside the output folder, and nothing anywhere else the names say.
        std::set<std::string> here;
        // Lists what lies beside the output. An entry '../evil.cur' unpacked relative to out would
        // land here, and relative to this folder one level higher, which the last check looks at.
        for (const auto& e : fs::directory_iterator(dir)) here.insert(e.path().filename().string());
        here.erase("in.zip");
        here.erase("err.txt");
        here.erase("peak.txt");
        here.erase("out");
        // begin() is dereferenced only when the check fails, and then the set has at least one
        // name to show.
        EXPECT_TRUE(here.empty()) << *here.begin();
        EXPECT_FALSE(fs::exists(dir.parent_path() / "evil.cur"));
    }
}

}  // namespace
