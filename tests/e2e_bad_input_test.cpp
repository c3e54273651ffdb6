// Inputs the editor does not choose: a "cur.dat" of any bytes or of any size, icon files
// holding values outside the colour indices, and a directory crowded with icon files and
// names that are not theirs. None of it may crash, hang or take memory without bound.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/binfile.h"
#include "records/icon_record.h"
#include "replay_harness.h"
#include "screen_text.h"

namespace {

struct Panel {
    int16_t rec[6][16][16];
};

// The six icons as they must show after a start with this "cur.dat": each record read in
// turn into one buffer (what a short read leaves standing stays), record 1 drawn before
// the default pointer is built from it, which turns its cells of the drawing colour 15
// into 1. Also counts the short records.
Panel expected_panel(const fs::path& cur_dat, int& short_records) {
    Panel p{};
    icon_record buffer = {};
    short_records = 0;
    binfile::File* f = binfile::open_read(cur_dat.c_str());
    EXPECT_NE(f, nullptr);
    for (int k = 0; k < 6; ++k) {
        if (f && read_icon_record(f, buffer) == 0) ++short_records;
        std::memcpy(p.rec[k], buffer, sizeof buffer);
        if (k == 0)
            for (auto& row : buffer)
                for (int16_t& v : row)
                    if (v == 15) v = 1;
    }
    if (f) binfile::close(f);
    return p;
}

// Every icon pixel shows its cell by the value's low four bits.
std::string panel_mismatch(const Screen& s, const Panel& p) {
    for (int k = 0; k < 6; ++k)
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) {
                const layout::Point icon = layout::tool_icons[k];
                const int got = s.at(icon.x + c, icon.y + r), want = p.rec[k][r][c] & 15;
                if (got != want)
                    return "icon " + std::to_string(k + 1) + " cell " + std::to_string(r) + "," + std::to_string(c) +
                           ": " + std::to_string(got) + ", not " + std::to_string(want);
            }
    return {};
}

bool sanitizer_quiet(const Outcome& r) {
    return r.err.find("runtime error") == std::string::npos && r.err.find("Sanitizer") == std::string::npos;
}

class BadInput : public ReplayTest {
protected:
    void SetUp() override {
        ReplayTest::SetUp();
        timeout_seconds = 120;
    }
};

// No bytes at all, and random bytes, 0x1A and lone 0x0D included: the records end where
// the data ends, every missing record sounds 900 Hz, and the icons show what the buffer
// holds by its low four bits. The tools still work: Default hands over a pointer built
// from record 1.
TEST_F(BadInput, CurDatOfAnyBytes) {
    for (uint32_t seed = 0; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        uint32_t state = seed * 2654435761u;
        std::vector<uint8_t> data(seed == 0 ? 0 : 3072 + seed * 97);
        for (uint8_t& b : data) {
            state = state * 1664525u + 1013904223u;
            b = static_cast<uint8_t>(state >> 24);
            // Seeds 4 to 6 keep clear of the bytes that end or shorten the data, so that all
            // six records are whole and hold values of every kind.
            if (seed >= 4 && (b == 0x1A || b == 0x0D)) b = 0x7F;
        }
        write("cur.dat", data);
        int short_records = 0;
        const Panel want = expected_panel(dir / "cur.dat", short_records);
        if (seed == 0) {
            EXPECT_EQ(short_records, 6);
        } else if (seed <= 3) {
            EXPECT_GT(short_records, 0);  // a 0x1A ends the data within the first records
        } else {
            EXPECT_EQ(short_records, 0);
        }
        const Outcome r = run("indices s.bin\nwait 10\n" + click(550, 150, 1, 4, 20));
        ASSERT_FALSE(r.timed_out);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(sanitizer_quiet(r)) << r.err;
        EXPECT_EQ(panel_mismatch(screen("s.bin"), want), "");
        EXPECT_EQ(r.events("sound"), std::vector<std::string>(static_cast<size_t>(short_records), "sound 900"));
        ASSERT_FALSE(r.events("cursor").empty());
        EXPECT_EQ(r.events("cursor")[0].compare(0, 11, "cursor 5 0 "), 0);
    }
}

// A "cur.dat" of 100 MiB, the six records and then zeros: only the six records are read,
// at the start and at every restart, and the file is never taken into memory whole.
TEST_F(BadInput, HugeCurDatIsReadOnlyAsFarAsTheSixRecords) {
    // New confirmed with [Y] restarts the editor, which reads "cur.dat" again.
    const std::string script = "indices s.bin\nwait 10\n" + click(553, 207, 1, 4, 50) + click(280, 262, 1, 4, 50) +
                               at(20, 300, 50) + "indices again.bin\nwait 10\n";
    const Outcome normal = run(script);
    ASSERT_EQ(normal.status, 0) << normal.err;
    int short_records = 0;
    const Panel want = expected_panel(dir / "cur.dat", short_records);
    ASSERT_EQ(short_records, 0);

    fs::resize_file(dir / "cur.dat", 100ull << 20);
    const Outcome big = run(script);
    ASSERT_FALSE(big.timed_out);
    ASSERT_EQ(big.status, 0) << big.err;
    EXPECT_TRUE(sanitizer_quiet(big)) << big.err;
    EXPECT_TRUE(big.events("sound").empty()) << big.out;
    EXPECT_EQ(panel_mismatch(screen("s.bin"), want), "");
    EXPECT_EQ(panel_mismatch(screen("again.bin"), want), "");
    // Both peaks come from the replay itself; a whole read would add 100 MiB.
    ASSERT_GT(normal.peak_kib, 0);
    EXPECT_LT(big.peak_kib, normal.peak_kib + 16 * 1024) << "peak " << big.peak_kib << " KiB against "
                                                          << normal.peak_kib << " KiB with the usual cur.dat";
}

// Values outside 0 to 15 show by their low four bits, in the browser's preview, in the
// grid after Open and in the preview image; the drawing keeps them as they are, so that
// Undo gives a cell its odd value back and Save writes the file as it was read.
TEST_F(BadInput, ValuesOutsideTheColourIndicesShowByTheirLowFourBits) {
    icon_record odd = {};
    const int16_t values[] = {0x0013, 0x0104, -1, -16, 0x7FF5, 0x0010, -32768, 0x00FA, 0x0A0A, 0x0D0D,
                              0x00FF, 0x0F00, 0x1234, -2, 0x0107, 0x6009};
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) odd[r][c] = values[(r + c) % 16];
    const std::vector<uint8_t> file = stored(odd);
    write("odd.icn", file);
    // Open, preview the file, OK; over the grid (the preview image is repainted); paint cell
    // (0,4), which holds 0x7FF5, white; Undo; Save the drawing as "copy". Then paint cell
    // (0,1), which holds 0x0104 and shows red, and its neighbour (0,0), white.
    const std::string script = click(580, 178, 1, 2, 20) + click(250, 209, 1, 2, 20) + "indices browse.bin\n" +
                               click(365, 241, 1, 2, 20) + at(300, 300, 20) + "indices grid.bin\n" +
                               click(250, 100, 1, 2, 20) + "indices painted.bin\n" + click(580, 206, 1, 2, 20) +
                               "indices undone.bin\n" + click(553, 178, 1, 2, 20) + key("99 111 112 121 13", 400) +
                               click(250, 262, 1, 2, 100) + click(cx(1), cy(0), 1, 2, 20) +
                               click(cx(0), cy(0), 1, 2, 20) + at(300, 300, 20) + "indices red.bin\n";
    const Outcome r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(sanitizer_quiet(r)) << r.err;
    EXPECT_TRUE(r.events("sound").empty()) << r.out;
    const Screen browse = screen("browse.bin"), grid = screen("grid.bin");
    const Screen painted = screen("painted.bin"), undone = screen("undone.bin"), red = screen("red.bin");
    for (int rr = 0; rr < 16; ++rr)
        for (int c = 0; c < 16; ++c) {
            SCOPED_TRACE("cell " + std::to_string(rr) + "," + std::to_string(c));
            const int want = odd[rr][c] & 15;
            EXPECT_EQ(browse.at(layout::open_preview_image.left + c, layout::open_preview_image.top + rr), want);
            EXPECT_EQ(preview_at(grid, rr, c), want);
            EXPECT_TRUE(square_is(grid, rr, c, want));
        }
    // Red squares stand between whole lines.
    EXPECT_TRUE(grid_lines_whole(grid));
    EXPECT_EQ(painted.at(250, 100), 15);
    EXPECT_EQ(undone.at(250, 100), 5);  // 0x7FF5 again
    EXPECT_EQ(bytes("copy.icn"), file);
    // A red square takes the new colour like any other; the neighbours stay as they were.
    EXPECT_EQ(preview_at(red, 0, 1), 15);
    EXPECT_TRUE(square_is(red, 0, 1, 15));
    EXPECT_EQ(preview_at(red, 0, 0), 15);
    EXPECT_TRUE(square_is(red, 0, 0, 15));
    EXPECT_TRUE(square_is(red, 1, 0, 4));
    EXPECT_TRUE(square_is(red, 1, 1, odd[1][1] & 15));
    EXPECT_TRUE(grid_lines_whole(red));
}

// 10,000 icon files, and beside them names that are not listed: longer than 12 bytes (also
// in non-ASCII bytes), other extensions, directories named like icon files. Names in
// capitals and with non-ASCII bytes are listed. The browser shows the first 25 valid names
// in sorted order, on four pages, and previews each clicked one.
TEST_F(BadInput, ACrowdedDirectoryListsTheFirstTwentyFiveValidNamesSorted) {
    // Each file's picture tells its number: bits of the number in row 0, and a marker.
    auto picture = [](int number) {
        std::vector<uint8_t> v;
        icon_record rec = {};
        for (int c = 0; c < 14; ++c) rec[0][c] = static_cast<int16_t>((number >> c) & 1 ? 15 : 0);
        rec[15][15] = 9;
        return stored(rec);
    };
    auto number_shown = [](const Screen& s) {
        const layout::Rect& shown = layout::open_preview_image;
        if (s.at(shown.right, shown.bottom) != 9) return -1;
        int n = 0;
        for (int c = 0; c < 14; ++c) n |= (s.at(shown.left + c, shown.top) == 15 ? 1 : 0) << c;
        return n;
    };
    const std::vector<std::string> listed_first = {"0\xE9\xE8.icn", "12345678.icn", "ABC.ICN", "Z.Icn"};
    for (size_t k = 0; k < listed_first.size(); ++k) write(listed_first[k], picture(static_cast<int>(k + 1)));
    for (int k = 0; k < 10000; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "f%04d.icn", k);
        write(name, picture(100 + k));
    }
    for (const char* n : {"00000000000.icn", "123456789.icn", "0\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.icn", "0.ic",
                          "0.icnx", "0icn", "0.icn.bak"})
        write(n, picture(9999));
    fs::create_directory(dir / "0dir.icn");
    fs::create_directory(dir / "1.ICN");

    std::vector<std::string> names = listed_first;
    std::vector<int> numbers = {1, 2, 3, 4};
    for (int k = 0; names.size() < 25; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "f%04d.icn", k);
        names.emplace_back(name);
        numbers.push_back(100 + k);
    }
    // Each page: its names first, then a click on every row; Down to the next page.
    std::string script = click(580, 178, 1, 2, 20);
    for (int page = 0; page < 4; ++page) {
        if (page > 0) script += click(325, 266, 1, 2, 20);
        script += "indices page" + std::to_string(page) + ".bin\n";
        for (int row = 0; row < 7; ++row)
            script += click(250, layout::open_list_name(row).y + 4, 1, 2, 20) + "indices p" + std::to_string(page) + "r" +
                      std::to_string(row) + ".bin\n";
    }
    script += click(360, 261, 1, 2, 20);
    const Outcome r = run(script);
    ASSERT_FALSE(r.timed_out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(sanitizer_quiet(r)) << r.err;
    EXPECT_TRUE(r.events("sound").empty()) << r.out;
    for (int page = 0; page < 4; ++page) {
        const Screen s = screen("page" + std::to_string(page) + ".bin");
        for (int row = 0; row < 7; ++row) {
            SCOPED_TRACE("page " + std::to_string(page) + " row " + std::to_string(row));
            const int y = layout::open_list_name(row).y;
            const size_t i = static_cast<size_t>(7 * page + row);
            if (i < names.size())
                EXPECT_EQ(text_mismatch(s, 210, y, names[i], 15, 0, 9), "");
            else
                EXPECT_EQ(s.count(208, y, 318, y + 7, 15), 0);
            // A click previews the row's file; past the 25th name it changes nothing.
            const Screen clicked = screen(std::string("p") + std::to_string(page) + "r" + std::to_string(row) + ".bin");
            EXPECT_EQ(number_shown(clicked), numbers[std::min(i, names.size() - 1)]);
        }
    }
}

}  // namespace
