// File names as the system has them: what the Open dialog lists is what opens again, and
// a name saved that differs from an existing one only in case. Windows' file names are
// UTF-16 and ignore case; with PICTARN_REPLAY_SYSTEM=windows (set where the program under
// test is the Windows build, scripts/windows-test.sh) the tests expect what it does there.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "replay_harness.h"
#include "screen_text.h"

namespace {

bool on_windows() {
    const char* system = std::getenv("PICTARN_REPLAY_SYSTEM");
    return system && std::strcmp(system, "windows") == 0;
}

// A picture of its own for each k, stored as the editor stores it.
std::vector<uint8_t> picture(int k, int16_t (&rec)[16][16]) {
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) rec[r][c] = static_cast<int16_t>((r + 3 * c + k) % 16);
    return stored(rec);
}

bool preview_shows(const Screen& s, const int16_t (&rec)[16][16]) {
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (s.at(layout::open_preview_image.left + c, layout::open_preview_image.top + r) != rec[r][c])
                return false;
    return true;
}

std::string lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

class FileNames : public ReplayTest {};

TEST_F(FileNames, TheListedNamesAreThoseThatOpenAgain) {
    // "0é.icn" in UTF-8: the bytes of a name are listed as they are where names are bytes;
    // on Windows the name is not plain ASCII and is skipped. A folder is never listed.
    const std::string accented = "0\xC3\xA9.icn";
    int16_t pics[3][16][16];
    write(accented, picture(0, pics[0]));
    write("a.icn", picture(1, pics[1]));
    write("b.icn", picture(2, pics[2]));
    fs::create_directory(dir / "c.icn");
    const Outcome r = run(click(580, 178, 1, 2, 20) + "indices list.bin\n" + click(250, 209, 1, 2, 20) +
                          "indices chosen.bin\n" + click(365, 241, 1, 2, 20) + "indices opened.bin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> listed =
        on_windows() ? std::vector<std::string>{"a.icn", "b.icn"} : std::vector<std::string>{accented, "a.icn", "b.icn"};
    const Screen list = screen("list.bin");
    for (size_t row = 0; row < 7; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const int y = layout::open_list_name(static_cast<int>(row)).y;
        if (row < listed.size())
            EXPECT_EQ(text_mismatch(list, 210, y, listed[row], 15, 0, 9), "");
        else
            EXPECT_EQ(list.count(208, y, 316, y + 7, 15), 0);
    }
    // The first name found opens: its picture in the preview, then on the grid.
    const auto& first = on_windows() ? pics[1] : pics[0];
    EXPECT_TRUE(preview_shows(screen("chosen.bin"), first));
    const Screen opened = screen("opened.bin");
    for (int row = 0; row < 16; ++row)
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(opened.at(cx(c), cy(row)), first[row][c]) << row << "," << c;
    EXPECT_TRUE(r.events("sound").empty()) << r.out;
}

TEST_F(FileNames, ANameDifferingOnlyInCaseIsAnotherFileOnlyWhereCaseCounts) {
    const std::vector<uint8_t> old(512, 0x07);
    write("hand.icn", old);
    // One cell painted white, then saved as HAND.
    const Outcome r = run(click(170, 100, 1, 2, 20) + click(553, 178, 1, 2, 20) + "type HAND\n" + key("13", 10) +
                          wait(300) + click(260, 263, 1, 2, 20) + wait(100));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    int16_t rec[16][16] = {};
    rec[0][0] = 15;
    std::vector<std::string> icons;
    for (const auto& e : fs::directory_iterator(dir))
        if (lower(e.path().filename().string()) == "hand.icn") icons.push_back(e.path().filename().string());
    std::sort(icons.begin(), icons.end());
    if (on_windows()) {
        // The same file: replaced, whole, under one of the two spellings.
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(bytes(icons[0]), stored(rec));
    } else {
        ASSERT_EQ(icons, (std::vector<std::string>{"HAND.icn", "hand.icn"}));
        EXPECT_EQ(bytes("HAND.icn"), stored(rec));
        EXPECT_EQ(bytes("hand.icn"), old);
    }
}

}  // namespace
