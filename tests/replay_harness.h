// Running the editor on the scripted host from a test: a fresh working directory with
// "cur.dat", a script, and what the run left behind (status, log, screens, files).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "layout/screen_layout.h"

namespace fs = std::filesystem;

// 640 x 480 colour indices, as the script's `indices` command writes them.
struct Screen {
    std::vector<uint8_t> px;
    int at(int x, int y) const { return px.at(static_cast<size_t>(y) * 640 + static_cast<size_t>(x)); }
    // Every pixel of the rectangle (inclusive) has colour c.
    bool all(int left, int top, int right, int bottom, int c) const;
    bool all(const layout::Rect& r, int c) const { return all(r.left, r.top, r.right, r.bottom, c); }
    // How many pixels of the rectangle have colour c.
    int count(int left, int top, int right, int bottom, int c) const;
    int count(const layout::Rect& r, int c) const { return count(r.left, r.top, r.right, r.bottom, c); }
    // Every pixel of the rectangle's edge has colour c.
    bool edge_is(const layout::Rect& r, int c) const;
    // Give every pixel of the rectangle colour c; and of its edge only.
    void fill(const layout::Rect& r, int c);
    void fill_edge(const layout::Rect& r, int c);
};

// 640 x 480 colours as a user sees them, from the script's `shot` command (PPM form).
struct Shot {
    std::vector<uint8_t> rgb;
    uint32_t at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 3;
        return uint32_t(rgb.at(i)) << 16 | uint32_t(rgb.at(i + 1)) << 8 | rgb.at(i + 2);
    }
};

struct Outcome {
    int status = -1;
    std::string out;  // the log
    std::string err;  // standard error
    long peak_kib = 0;  // the run's peak resident memory
    bool timed_out = false;  // killed after the fixture's timeout_seconds of wall time
    std::vector<std::string> lines() const;
    // Log lines that start (after the time) with word, without their time.
    std::vector<std::string> events(const std::string& word) const;
};

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Run a script in the working directory; env holds environment variables to set.
    Outcome run(const std::string& script, const std::map<std::string, std::string>& env = {});
    // Run a script that writes its screen once into "sync.fifo": the replay stops there
    // until the pipe is read, and change() runs first, while the editor waits.
    Outcome run_with_change(const std::string& script, const std::function<void()>& change);
    Screen screen(const std::string& name) const;
    Shot shot(const std::string& name) const;  // a `shot` written as .ppm
    std::vector<uint8_t> bytes(const std::string& name) const;
    void write(const std::string& name, const std::vector<uint8_t>& data) const;

    fs::path dir;
    // Wall-clock limit of one run in seconds; a run still going then is killed (SIGKILL)
    // and comes back with timed_out set. 0, the default, waits as long as the run takes.
    double timeout_seconds = 0;
};

// Script pieces: the lines of one step each, script time passing only by the milliseconds
// the step names. A poll of the mouse takes 2 ms of script time, so that buttons held for
// 2 ms are seen by one poll and buttons held for 4 ms by two.

// The pointer at (x, y) with no button held (a release, where buttons were held); then ms pass.
std::string at(int x, int y, int ms);
// The buttons held down at (x, y) for hold_ms, not released: the next step says what the
// mouse does after them.
std::string press(int x, int y, int buttons, int hold_ms);
// The pointer at (x, y) for 4 ms first, so that no poll pairs the old x with the new y and
// the buttons; the buttons held there for hold_ms and released; then after_ms pass.
std::string click(int x, int y, int buttons, int hold_ms, int after_ms);
// The key codes (decimal, as `getch` gives them) join the keyboard queue; then ms pass.
std::string key(const std::string& codes, int ms);
// The bytes of the text join the keyboard queue; then ms pass.
std::string type(const std::string& text, int ms);
std::string wait(int ms);
// The script time a script takes: the sum of its waits.
long long duration(const std::string& script);

// The middle of grid cell (row r, column c).
inline int cx(int c) { return layout::cell_middle(0, c).x; }
inline int cy(int r) { return layout::cell_middle(r, 0).y; }
// Cell (r, c)'s 19 x 19 inside is all colour col.
inline bool square_is(const Screen& s, int r, int c, int col) { return s.all(layout::cell_inside(r, c), col); }
// The pixel of the preview image that shows cell (r, c).
inline int preview_at(const Screen& s, int r, int c) {
    return s.at(layout::preview_image.left + c, layout::preview_image.top + r);
}
// All 17 + 17 red lines of the grid are whole.
bool grid_lines_whole(const Screen& s);

// The log line of a pointer shape handed to the driver with the hot spot (5, 0), without
// its time; words(screen, cursor) is 16 screen-mask words and 16 cursor-mask words.
std::string cursor_line(const std::vector<unsigned>& words);
std::vector<unsigned> words(unsigned screen, unsigned cursor);
// The words of the default pointer, built from the supplied first tool icon: an arrow, its
// cells of colour 15 white and of 0 transparent.
extern const std::vector<unsigned> kArrow;

// The times of the log lines whose event is word (the word alone or followed by more).
std::vector<long> times(const Outcome& r, const std::string& word);

// A record (16 x 16 values) in stored form, as the editor writes it.
std::vector<uint8_t> stored(const int16_t (&rec)[16][16]);
