// The font generator's handling of its input, and the font tables built from data/.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fonts.h"

namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

// A valid bitmap font: every code is blank except code 65, which has one row per bit
// position (row r sets pixel r) so that any slip in bit order or row order shows.
Lines bitmap_fixture() {
    Lines l = {"# fixture", ""};
    for (int c = 0; c < 256; ++c) {
        l.push_back("code " + std::to_string(c) + " comment");
        for (int r = 0; r < 8; ++r) {
            std::string row(8, '.');
            if (c == 65) row[r] = '#';
            l.push_back(row);
        }
    }
    return l;
}

// A valid stroked font: every printable character with advance 6 and no strokes, except
// 'A' (a polyline of three points and a dot) and '#' (given in hex, one negative stroke).
Lines stroked_fixture() {
    Lines l = {"# fixture", "height 10", ""};
    for (int c = 32; c < 127; ++c) {
        if (c == 'A') {
            l.insert(l.end(), {"glyph A 7", "0,6 2,0 4,6", "1,3", ""});
        } else if (c == '#') {
            l.insert(l.end(), {"glyph 0x23 5", "-1,-2 127,-128", ""});
        } else if (c == ' ') {
            l.insert(l.end(), {"glyph 0x20 4", ""});
        } else {
            l.insert(l.end(), {std::string("glyph ") + static_cast<char>(c) + " 6", ""});
        }
    }
    return l;
}

struct Outcome {
    int status;
    std::string err;  // what the generator printed on stderr
    bool wrote;       // whether OUT.cpp exists afterwards
    std::string out;  // its text
};

class Generator : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("pictarn_fonts_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static void write(const fs::path& p, const Lines& lines) {
        std::ofstream f(p, std::ios::binary);
        for (const std::string& s : lines) f << s << "\n";
    }

    Outcome run(const Lines& bitmap, const Lines& stroked) {
        write(dir_ / "font8x8.txt", bitmap);
        write(dir_ / "smallfont.txt", stroked);
        return generate(dir_ / "font8x8.txt", dir_ / "smallfont.txt");
    }

    // Runs the generator on two files, asking it to write out.cpp in the test's directory.
    Outcome generate(const fs::path& bitmap, const fs::path& stroked) {
        const fs::path out = dir_ / "out.cpp", err = dir_ / "err.txt";
        fs::remove(out);
        const std::string cmd = std::string("\"") + GEN_FONTS_PATH + "\" \"" + bitmap.string() +
                                "\" \"" + stroked.string() + "\" \"" + out.string() + "\" 2> \"" +
                                err.string() + "\"";
        const int status = std::system(cmd.c_str());
        Outcome r{status, slurp(err), fs::exists(out), ""};
        if (r.wrote) r.out = slurp(out);
        return r;
    }

    static std::string slurp(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::ostringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }

    fs::path dir_;
};

TEST_F(Generator, WritesTablesFromValidInput) {
    const Outcome r = run(bitmap_fixture(), stroked_fixture());
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.wrote);
    EXPECT_NE(r.out.find("{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // 65\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // 66\n"),
              std::string::npos);
    // '#' comes first in code order: its one segment is number 0, then A's two strokes
    // and its dot as a zero-length segment.
    EXPECT_NE(r.out.find("const Segment small_segments[] = {\n"
                         "    {-1, -2, 127, -128},\n"
                         "    {0, 6, 2, 0},\n"
                         "    {2, 0, 4, 6},\n"
                         "    {1, 3, 1, 3},\n"
                         "};"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("{5, 0, 1},  // 35"), std::string::npos);
    EXPECT_NE(r.out.find("{7, 1, 3},  // 65 A"), std::string::npos);
    EXPECT_NE(r.out.find("{4, "), std::string::npos);             // space keeps its advance
    EXPECT_NE(r.out.find("{0, 0, 0},  // 127"), std::string::npos);  // undefined code
    EXPECT_NE(r.out.find("const int small_height = 10;"), std::string::npos);
}

// Each case breaks one valid file in one place; the generator must name that file and
// line, exit non-zero and write nothing.
struct Fault {
    const char* what;
    bool in_bitmap;  // which file is broken
    std::function<int(Lines&)> breaks;  // edits the lines, returns the line to be named
};

// Line number (1-based) of the first line equal to `s`.
int line_of(const Lines& l, const std::string& s) {
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i] == s) return static_cast<int>(i) + 1;
    ADD_FAILURE() << "fixture has no line " << s;
    return 0;
}

TEST_F(Generator, RejectsMalformedInputNamingTheLine) {
    const std::vector<Fault> faults = {
        {"duplicated code", true,
         [](Lines& l) {
             const int n = line_of(l, "code 7 comment");
             l[n - 1] = "code 6";
             return n;
         }},
        {"missing code", true,
         [](Lines& l) {
             const int n = line_of(l, "code 200 comment");
             l.erase(l.begin() + n - 1, l.begin() + n + 8);
             return static_cast<int>(l.size());
         }},
        {"code out of range", true,
         [](Lines& l) {
             const int n = line_of(l, "code 9 comment");
             l[n - 1] = "code 256";
             return n;
         }},
        {"short row", true,
         [](Lines& l) {
             const int n = line_of(l, "code 65 comment") + 3;
             l[n - 1] = ".......";
             return n;
         }},
        {"long row", true,
         [](Lines& l) {
             const int n = line_of(l, "code 255 comment") + 8;
             l[n - 1] = ".........";
             return n;
         }},
        {"foreign pixel character", true,
         [](Lines& l) {
             const int n = line_of(l, "code 3 comment") + 2;
             l[n - 1] = "..#.X...";
             return n;
         }},
        {"glyph cut short by the next header", true,
         [](Lines& l) {
             const int n = line_of(l, "code 12 comment");
             l.erase(l.begin() + n);  // its first row: code 13's header is read as row 8
             return n + 8;
         }},
        {"stray text between glyphs", true,
         [](Lines& l) {
             const int n = line_of(l, "code 1 comment");
             l.insert(l.begin() + n - 1, "glyph 1");
             return n;
         }},
        {"point without a comma", false,
         [](Lines& l) {
             const int n = line_of(l, "0,6 2,0 4,6");
             l[n - 1] = "0,6 2 4,6";
             return n;
         }},
        {"point with a letter", false,
         [](Lines& l) {
             const int n = line_of(l, "1,3");
             l[n - 1] = "1,y";
             return n;
         }},
        {"point with three coordinates", false,
         [](Lines& l) {
             const int n = line_of(l, "1,3");
             l[n - 1] = "1,3,5";
             return n;
         }},
        {"coordinate above int8_t", false,
         [](Lines& l) {
             const int n = line_of(l, "0,6 2,0 4,6");
             l[n - 1] = "0,6 128,0";
             return n;
         }},
        {"coordinate below int8_t", false,
         [](Lines& l) {
             const int n = line_of(l, "1,3");
             l[n - 1] = "1,-129";
             return n;
         }},
        {"duplicated glyph", false,
         [](Lines& l) {
             const int n = line_of(l, "glyph C 6");
             l[n - 1] = "glyph B 6";
             return n;
         }},
        {"missing glyph", false,
         [](Lines& l) {
             l.erase(l.begin() + line_of(l, "glyph z 6") - 1);
             return static_cast<int>(l.size());
         }},
        {"bad character field", false,
         [](Lines& l) {
             const int n = line_of(l, "glyph C 6");
             l[n - 1] = "glyph CC 6";
             return n;
         }},
        {"advance zero", false,
         [](Lines& l) {
             const int n = line_of(l, "glyph C 6");
             l[n - 1] = "glyph C 0";
             return n;
         }},
        {"polyline outside a glyph", false,
         [](Lines& l) {
             const int n = line_of(l, "glyph 0x20 4");
             l.insert(l.begin() + n - 1, "1,1 2,2");
             return n;
         }},
        {"height after the glyphs", false,
         [](Lines& l) {
             l.erase(l.begin() + line_of(l, "height 10") - 1);
             l.push_back("height 10");
             return static_cast<int>(l.size());
         }},
        {"no height", false,
         [](Lines& l) {
             l.erase(l.begin() + line_of(l, "height 10") - 1);
             return static_cast<int>(l.size());
         }},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        Lines bitmap = bitmap_fixture(), stroked = stroked_fixture();
        const int line = f.breaks(f.in_bitmap ? bitmap : stroked);
        const Outcome r = run(bitmap, stroked);
        EXPECT_NE(r.status, 0);
        EXPECT_FALSE(r.wrote);
        const std::string where =
            std::string(f.in_bitmap ? "font8x8.txt:" : "smallfont.txt:") + std::to_string(line) + ":";
        EXPECT_NE(r.err.find(where), std::string::npos) << "expected " << where << " in: " << r.err;
    }
}

TEST_F(Generator, RejectsMissingFile) {
    write(dir_ / "smallfont.txt", stroked_fixture());
    const Outcome r = generate(dir_ / "none.txt", dir_ / "smallfont.txt");
    EXPECT_NE(r.status, 0);
    EXPECT_FALSE(r.wrote);
    EXPECT_NE(r.err.find("none.txt"), std::string::npos) << r.err;
}

// ---- the tables built from data/ ----------------------------------------------------

bool blank8(int code) {
    for (uint8_t row : fonts::bitmap8x8[code])
        if (row) return false;
    return true;
}

TEST(BitmapFont, BlankAndPrintableGlyphs) {
    EXPECT_TRUE(blank8(0));
    EXPECT_TRUE(blank8(32));
    for (int c = 33; c < 127; ++c) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(blank8(c));
        // Column 7 stays clear so that neighbours 8 pixels apart never touch.
        for (uint8_t row : fonts::bitmap8x8[c]) EXPECT_EQ(row & 0x01, 0);
        // No two printable characters look the same.
        for (int d = 33; d < c; ++d)
            EXPECT_FALSE(std::equal(fonts::bitmap8x8[c], fonts::bitmap8x8[c] + 8, fonts::bitmap8x8[d]))
                << "same as " << d;
    }
}

TEST(BitmapFont, LettersSitOnTheBaseline) {
    // Capitals fill rows 0..6; lower case stands on row 6; only g j p q y descend to row 7.
    for (int c = 'A'; c <= 'Z'; ++c) {
        SCOPED_TRACE(static_cast<char>(c));
        EXPECT_NE(fonts::bitmap8x8[c][0], 0);
        EXPECT_NE(fonts::bitmap8x8[c][6], 0);
        EXPECT_EQ(fonts::bitmap8x8[c][7], 0);
    }
    const std::string descending = "gjpqy";
    for (int c = 'a'; c <= 'z'; ++c) {
        SCOPED_TRACE(static_cast<char>(c));
        const bool desc = descending.find(static_cast<char>(c)) != std::string::npos;
        EXPECT_EQ(fonts::bitmap8x8[c][7] != 0, desc);
        if (!desc) {
            EXPECT_NE(fonts::bitmap8x8[c][6], 0);
        }
    }
}

TEST(SmallFont, EveryPrintableGlyphFitsItsCell) {
    ASSERT_GT(fonts::small_height, 0);
    for (int c = 0; c < 128; ++c) {
        SCOPED_TRACE(c);
        const fonts::StrokeGlyph& g = fonts::small_glyphs[c];
        const bool printable = c >= 32 && c < 127;
        EXPECT_EQ(g.advance != 0, printable);
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (alnum) {
            EXPECT_GT(g.count, 0);
        }
        if (c == ' ' || !printable) {
            EXPECT_EQ(g.count, 0);
        }
        for (int i = 0; i < g.count; ++i) {
            const fonts::Segment& s = fonts::small_segments[g.first + i];
            for (const auto& [x, y] : {std::pair{s.x0, s.y0}, std::pair{s.x1, s.y1}}) {
                EXPECT_GE(x, 0);
                EXPECT_LT(x, g.advance);
                EXPECT_GE(y, 0);
                EXPECT_LT(y, fonts::small_height);
            }
        }
    }
}

// The extent in rows of a glyph's strokes.
std::pair<int, int> rows_of(char c) {
    const fonts::StrokeGlyph& g = fonts::small_glyphs[static_cast<unsigned char>(c)];
    int top = 127, bottom = -128;
    for (int i = 0; i < g.count; ++i) {
        const fonts::Segment& s = fonts::small_segments[g.first + i];
        top = std::min({top, int{s.y0}, int{s.y1}});
        bottom = std::max({bottom, int{s.y0}, int{s.y1}});
    }
    return {top, bottom};
}

TEST(SmallFont, LettersShareCapAndXHeights) {
    // Captions sit 2 pixels below the top of a 15-pixel bar: capitals and digits must take
    // rows 0..6, and lower case must share one x-height and baseline.
    for (char c : std::string("ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789")) {
        SCOPED_TRACE(c);
        EXPECT_EQ(rows_of(c), std::pair(0, 6));
    }
    for (char c : std::string("acemnorsuvwxz")) {
        SCOPED_TRACE(c);
        EXPECT_EQ(rows_of(c), std::pair(2, 6));
    }
    for (char c : std::string("bdhklt")) {
        SCOPED_TRACE(c);
        EXPECT_EQ(rows_of(c), std::pair(0, 6));
    }
    for (char c : std::string("gjpqy")) {
        SCOPED_TRACE(c);
        EXPECT_GT(rows_of(c).second, 6);
    }
}

}  // namespace
