// The About screen behind the Help label: its pointer, the credit lines fading in and out
// through the red ramp, and the restart when a key is waiting.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "replay_harness.h"
#include "screen_text.h"

namespace {

class AboutScreen : public ReplayTest {};

// A script written against absolute times (ms), every step at the time given.
struct Script {
    std::string text;
    long now = 0;
    Script& to(long t) {
        EXPECT_GE(t, now);
        return t > now ? add(wait(static_cast<int>(t - now))) : *this;
    }
    // Script steps from now on.
    Script& add(const std::string& steps) {
        text += steps;
        now += static_cast<long>(duration(steps));
        return *this;
    }
    Script& line(const std::string& l) { return add(l + "\n"); }
    // The buttons go down at (x, y) at t, the pointer standing there from t - 4, and are
    // held for hold_ms; the pointer then goes back to the quiet spot.
    Script& press_at(long t, int x, int y, int buttons, int hold_ms) {
        return to(t - 4).add(at(x, y, 4) + press(x, y, buttons, hold_ms) + at(kQuietX, kQuietY, 0));
    }
    static constexpr int kQuietX = 600, kQuietY = 440;  // black, off the grid and the tools
};

// The Help label is pressed by the poll that ends at 16 ms: the first line starts then.
constexpr long kHelp = 14, kStart = kHelp + 2;
constexpr long kFade = 7700;

Script opening() {
    Script s;
    s.add(at(Script::kQuietX, Script::kQuietY, 10)).line("indices start.bin");
    s.press_at(kHelp, 140, 30, 1, 2);
    return s;
}

struct Credit {
    int x;
    const char* text;  // empty where the line's words are the editor's own
};
const Credit kCredits[11] = {
    {245, "Orrinvale Pictarn"},
    {270, "Version 2.02"},
    {310, "To"},
    {290, ""},
    {280, "whose vision"},
    {180, "has been a great source of inspiration"},
    {300, "Made by:"},
    {260, ""},
    {290, ""},
    {215, "Date of completion: 29,JAN 2002"},
    {70, ""},
};

using Mask = std::vector<bool>;  // 640 x 480, row by row

Mask glyph_mask(int x, int y, const std::string& text) {
    Mask m(640 * 480, false);
    for (size_t i = 0; i < text.size(); ++i) {
        const auto& g = glyphs()[static_cast<unsigned char>(text[i])];
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (g[static_cast<size_t>(r)] & (0x80 >> c))
                    m[static_cast<size_t>(y + r) * 640 + static_cast<size_t>(x + static_cast<int>(i) * 8 + c)] = true;
    }
    return m;
}

Mask pixels_of(const Screen& s, int colour) {
    Mask m(640 * 480, false);
    for (size_t i = 0; i < m.size(); ++i) m[i] = s.px[i] == colour;
    return m;
}

// The screen holds colour `top` on the pixels of `current`, 1 on those of `earlier`
// elsewhere, and 0 everywhere else. Empty when it does, otherwise the first pixel that differs.
std::string layered(const Screen& s, const Mask& current, int top, const Mask& earlier) {
    for (size_t i = 0; i < s.px.size(); ++i) {
        const int want = current[i] ? top : earlier[i] ? 1 : 0;
        if (s.px[i] != want)
            return std::string("(") + std::to_string(i % 640) + "," + std::to_string(i / 640) +
                   "): " + std::to_string(s.px[i]) + ", not " + std::to_string(want);
    }
    return {};
}

// The 8-bit red of palette entry i of the About screen's ramp (level 3i).
unsigned ramp_red(int i) {
    const unsigned level = 3u * static_cast<unsigned>(i);
    return (level << 2 | level >> 4) & 0xFF;
}

constexpr uint32_t kDefaultRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

std::vector<unsigned> logged_words(const std::string& cursor_event) {
    std::vector<unsigned> w;
    unsigned v;
    size_t pos = std::string("cursor 5 0").size();
    while (pos < cursor_event.size() && std::sscanf(cursor_event.c_str() + pos, " %4x", &v) == 1) {
        w.push_back(v);
        pos += 5;
    }
    return w;
}

// ---------------------------------------------------------------------------------------

TEST_F(AboutScreen, OpensWithTheIBeamOnABlackScreen) {
    Script s = opening();
    s.to(kStart + 100).line("indices cleared.bin").line("shot cleared.ppm").to(kStart + 200);
    const Outcome r = run(s.text);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> c = r.events("cursor");
    ASSERT_EQ(c.size(), 1u) << r.out;
    EXPECT_EQ(times(r, "cursor"), std::vector<long>{kStart});
    const std::vector<unsigned> w = logged_words(c[0]);
    ASSERT_EQ(w.size(), 32u) << c[0];
    // The I-beam of the screen mask; the cursor mask letters something.
    EXPECT_EQ(w[0], 0xf80fu);
    for (int k = 1; k <= 14; ++k) EXPECT_EQ(w[static_cast<size_t>(k)], 0xff7fu) << k;
    EXPECT_EQ(w[15], 0xf80fu);
    unsigned any = 0;
    for (size_t k = 16; k < 32; ++k) any |= w[k];
    EXPECT_NE(any, 0u);
    EXPECT_TRUE(screen("cleared.bin").all(0, 0, 639, 479, 0));
    // The pointer is shown in that shape: over black, its cursor-mask pixels invert to the
    // brightest entry, everything else stays black.
    const Shot shot = this->shot("cleared.ppm");
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col) {
            const bool lit = w[16 + static_cast<size_t>(row)] & (0x8000u >> col);
            EXPECT_EQ(shot.at(Script::kQuietX - 5 + col, Script::kQuietY + row), lit ? ramp_red(15) << 16 : 0u)
                << row << "," << col;
        }
}

TEST_F(AboutScreen, CreditLinesFadeInAndOutOneAfterAnother) {
    // Each line at its peak (colour 15, between 3000 and 3500 ms into its fade); the
    // first line again after the eleventh.
    Script s = opening();
    // Mouse buttons do nothing on the About screen.
    s.press_at(kStart + 1000, 250, 250, 1, 2);
    s.press_at(kStart + 2000, 140, 30, 1, 2);
    for (int k = 0; k <= 11; ++k) s.to(kStart + kFade * k + 3300).line("indices peak" + std::to_string(k) + ".bin");
    s.to(kStart + kFade * 12);
    const Outcome r = run(s.text);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.events("cursor").size(), 1u);
    Mask earlier(640 * 480, false);
    std::vector<Mask> lines;
    for (int k = 0; k <= 11; ++k) {
        const Credit& c = kCredits[k % 11];
        SCOPED_TRACE("line " + std::to_string(k + 1) + " at x " + std::to_string(c.x));
        const Screen peak = screen("peak" + std::to_string(k) + ".bin");
        Mask current = pixels_of(peak, 15);
        if (*c.text) {
            EXPECT_TRUE(current == glyph_mask(c.x, 200, c.text)) << c.text;
        } else {
            // The editor's own words: at y 200 to 207, the first glyph in the cell at x.
            int left = 640, top = 480, bottom = -1;
            for (size_t i = 0; i < current.size(); ++i)
                if (current[i]) {
                    left = std::min(left, static_cast<int>(i % 640));
                    top = std::min(top, static_cast<int>(i / 640));
                    bottom = std::max(bottom, static_cast<int>(i / 640));
                }
            EXPECT_GE(left, c.x);
            EXPECT_LT(left, c.x + 8);
            EXPECT_GE(top, 200);
            EXPECT_LE(bottom, 207);
        }
        EXPECT_EQ(layered(peak, current, 15, earlier), "");
        for (size_t i = 0; i < earlier.size(); ++i) earlier[i] = earlier[i] || current[i];
        lines.push_back(current);
    }
    // The long sixth line leaves its ends in colour 1 beside the shorter lines after it.
    const Screen seventh = screen("peak6.bin");
    EXPECT_GT(seventh.count(180, 200, 244, 207, 1), 50);
}

TEST_F(AboutScreen, EachLineTakesSixteenStepsOf200msAndFifteenOf300ms) {
    // The first line: drawn in colour i at 200 i ms (i = 0..15), then in colour j at
    // 3200 + 300 (15 - j) ms (j = 15..1). A dump taken at the time of a draw still shows
    // the draw before.
    struct Sample {
        long at;
        int colour;
    };
    std::vector<Sample> samples;
    for (int i = 0; i <= 15; ++i) samples.push_back({200L * i + 100, i});
    for (int j = 15; j >= 1; --j) samples.push_back({3200L + 300L * (15 - j) + 150, j});
    for (const Sample& b : std::vector<Sample>{{200, 0}, {201, 1}, {3000, 14}, {3001, 15}, {3500, 15}, {3501, 14},
                                               {7400, 2}, {7401, 1}, {7700, 1}})
        samples.push_back(b);
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.at < b.at; });
    const std::set<int> shots = {1, 7, 15};
    Script s = opening();
    for (size_t n = 0; n < samples.size(); ++n) {
        s.to(kStart + samples[n].at).line("indices s" + std::to_string(n) + ".bin");
        if (shots.count(samples[n].colour)) s.line("shot s" + std::to_string(n) + ".ppm");
    }
    s.to(kStart + kFade + 1).line("indices second.bin");
    s.to(kStart + kFade + 10);
    const Outcome r = run(s.text);
    ASSERT_EQ(r.status, 0) << r.err;

    const Mask first = glyph_mask(245, 200, "Orrinvale Pictarn"), none(640 * 480, false);
    const int glyph_pixel = static_cast<int>(std::find(first.begin(), first.end(), true) - first.begin());
    std::set<unsigned> ramp;
    for (int i = 0; i < 16; ++i) ramp.insert(ramp_red(i) << 16);
    for (size_t n = 0; n < samples.size(); ++n) {
        SCOPED_TRACE("at " + std::to_string(samples[n].at) + " ms, colour " + std::to_string(samples[n].colour));
        const Screen dump = screen(std::string("s") + std::to_string(n) + ".bin");
        EXPECT_EQ(layered(dump, first, samples[n].colour, none), "");
        if (!shots.count(samples[n].colour)) continue;
        // As seen: the text in the ramp's red for its entry, every colour on the screen,
        // the pointer's too, on the ramp.
        const Shot shot = this->shot(std::string("s") + std::to_string(n) + ".ppm");
        EXPECT_EQ(shot.at(glyph_pixel % 640, glyph_pixel / 640), ramp_red(samples[n].colour) << 16);
        bool on_ramp = true;
        for (int y = 0; y < 480 && on_ramp; ++y)
            for (int x = 0; x < 640 && on_ramp; ++x) on_ramp = ramp.count(shot.at(x, y)) > 0;
        EXPECT_TRUE(on_ramp);
    }
    EXPECT_EQ(ramp_red(15), 182u);
    // The second line's first draw, in colour 0, blackens its own glyphs only.
    const Mask second = glyph_mask(270, 200, "Version 2.02");
    Mask left_of_first = first;
    for (size_t i = 0; i < left_of_first.size(); ++i) left_of_first[i] = first[i] && !second[i];
    EXPECT_EQ(layered(screen("second.bin"), none, 0, left_of_first), "");
}

TEST_F(AboutScreen, AKeyEndsItAfterTheLineAndIsLeftForTheNextRead) {
    // A key during the first line: the line runs to its end at 7716 ms, then the editor
    // restarts with its start-up screen, its standard colours and the I-beam pointer.
    // Apply afterwards takes the waiting key at once: the Default tool pressed after it
    // still runs.
    Script s = opening();
    s.to(kStart + 1000).line("key 65");
    s.to(kStart + kFade).line("indices last.bin");
    s.to(kStart + kFade + 2).line("indices back.bin");
    s.to(kStart + kFade + 10).line("shot back.ppm");
    s.press_at(kStart + kFade + 100, 580, 150, 1, 2);
    s.press_at(kStart + kFade + 1000, 550, 150, 1, 2);
    s.to(kStart + kFade + 1100);
    const Outcome r = run(s.text);
    ASSERT_EQ(r.status, 0) << r.err;
    const Screen start = screen("start.bin"), last = screen("last.bin"), back = screen("back.bin");
    EXPECT_EQ(layered(last, glyph_mask(245, 200, "Orrinvale Pictarn"), 1, Mask(640 * 480, false)), "");
    EXPECT_EQ(first_difference(start, back), "");

    const std::vector<std::string> c = r.events("cursor");
    ASSERT_EQ(c.size(), 3u) << r.out;
    const long apply = kStart + kFade + 102;
    EXPECT_EQ(times(r, "cursor"), (std::vector<long>{kStart, apply, kStart + kFade + 1002}));
    EXPECT_EQ(times(r, "sound"), std::vector<long>{apply});
    EXPECT_EQ(times(r, "nosound"), std::vector<long>{apply + 500});

    // The shot: every pixel in the default palette's colour of its index, but for the
    // pointer, which still has the I-beam's shape: over black, its cursor-mask pixels white.
    const std::vector<unsigned> w = logged_words(c[0]);
    ASSERT_EQ(w.size(), 32u);
    const Shot shot = this->shot("back.ppm");
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const int col = x - (Script::kQuietX - 5), row = y - Script::kQuietY;
            uint32_t want = kDefaultRgb[back.at(x, y)];
            if (col >= 0 && col < 16 && row >= 0 && row < 16) {
                ASSERT_EQ(back.at(x, y), 0);
                want = (w[16 + static_cast<size_t>(row)] & (0x8000u >> col)) ? 0xFFFFFFu : 0u;
            }
            ASSERT_EQ(shot.at(x, y), want) << x << "," << y;
        }
}

TEST_F(AboutScreen, AWaitingKeyRestartsAtOnceAndTheDrawingSurvives) {
    // Cells (1,1) and (2,2) painted white, then (1,1) cleared: the undo record holds
    // (1,1) in white. A key typed while nothing reads the keyboard, then Help: the screen
    // is cleared and the pointer becomes the I-beam, and the editor restarts at once. The
    // grid comes back empty; Undo and Apply show the drawing and its undo record are
    // still there, and Apply takes the waiting key.
    Script s;
    s.add(at(Script::kQuietX, Script::kQuietY, 10)).line("indices start.bin");
    s.press_at(20, 190, 120, 1, 2).press_at(40, 210, 140, 1, 2);
    s.press_at(60, 190, 120, 2, 2);
    s.to(80).line("key 65");
    s.press_at(100, 140, 30, 1, 2);
    s.to(104).line("indices back.bin");
    s.press_at(200, 580, 205, 1, 2);
    s.to(220).line("indices undone.bin");
    s.press_at(300, 580, 150, 1, 2);
    s.press_at(1000, 550, 150, 1, 2);
    s.to(1100);
    const Outcome r = run(s.text);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(first_difference(screen("start.bin"), screen("back.bin")), "");
    const Screen undone = screen("undone.bin");
    EXPECT_TRUE(undone.all(181, 111, 199, 129, 15));
    EXPECT_TRUE(undone.all(201, 131, 219, 149, 0)) << "the grid was drawn empty";

    std::vector<unsigned> drawing(16, 0xffff);
    drawing.resize(32, 0);
    drawing[1] = 0xbfff;
    drawing[2] = 0xdfff;
    drawing[17] = 0x4000;
    drawing[18] = 0x2000;
    const std::vector<std::string> c = r.events("cursor");
    ASSERT_EQ(c.size(), 3u) << r.out;
    EXPECT_EQ(logged_words(c[0])[0], 0xf80fu);
    EXPECT_EQ(logged_words(c[1]), drawing);
    EXPECT_EQ(times(r, "cursor"), (std::vector<long>{102, 302, 1002}));
}

}  // namespace
