// Long random use: seeded scripts of presses with every button combination, drags, typed
// names, control and extended keys and long waits, aimed at every rectangle of the screen
// (tools, labels, menu entries, dialog buttons, list rows, colour cells) and anywhere on
// or off it. Every run must end at its script's end or by a confirmed exit, with status 0,
// nothing from the sanitizers and only the Save dialog's messages on standard error, and
// every icon file it leaves must read back as one whole record of colour indices.
//
// A failing seed keeps its working directory with the script, to be replayed by hand:
//   (cd DIR && pictarn-replay script.txt)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/binfile.h"
#include "records/icon_record.h"
#include "replay_harness.h"

namespace {

// A generator of our own (splitmix64), so that a seed gives the same script with every
// compiler and standard library.
class Rng {
public:
    // The seed is mixed first: the sequences of neighbouring seeds would otherwise be one
    // and the same, shifted by one number.
    explicit Rng(uint64_t seed) : s_(mix(seed ^ 0x5DEECE66Dull)) {}
    uint64_t next() { return mix(s_ += 0x9E3779B97F4A7C15ull); }
    // A whole number from lo to hi, both included.
    long long in(long long lo, long long hi) {
        return lo + static_cast<long long>(next() % static_cast<uint64_t>(hi - lo + 1));
    }
    bool percent(int p) { return in(1, 100) <= p; }

private:
    static uint64_t mix(uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint64_t s_;
};

// Screen rectangles (inclusive) that the scripts aim at, with how often.
struct Target {
    const char* name;
    layout::Rect place;
    int weight;
};

const Target kTargets[] = {
    // The main loop's hit map.
    {"File label", layout::file_label_press, 6},
    {"Options label", layout::options_label_press, 6},
    {"Help label", layout::help_label_press, 2},
    {"Default tool", layout::default_tool, 4},
    {"Apply tool", layout::apply_tool, 4},
    {"Save tool", layout::save_tool, 5},
    {"Open tool", layout::open_tool, 6},
    {"New tool", layout::new_tool, 3},
    {"Undo tool", layout::undo_tool, 4},
    {"Colour swatch", layout::swatch, 4},
    {"Close box", layout::close_box_press, 1},
    {"Window boxes", {layout::minimise_box.left, layout::minimise_box.top, layout::maximise_box.right,
                      layout::maximise_box.bottom}, 1},
    {"Emblem", {layout::emblem_centre.x - layout::emblem_radius, layout::emblem_centre.y - layout::emblem_radius,
                layout::emblem_centre.x + layout::emblem_radius, layout::emblem_centre.y + layout::emblem_radius}, 1},
    {"Title bar", layout::title_bar, 1},
    {"Tool panel", layout::tools_frame, 2},
    {"Preview", {layout::preview_caption.left, layout::preview_caption.top, layout::preview_frame.right,
                 layout::preview_frame.bottom}, 1},
    {"Status line", layout::status_frame, 1},
    // The drawing grid, its outer lines included.
    {"Grid", layout::grid_lines, 14},
    // The File menu and the Options menu.
    {"File New", layout::file_pull_down.items[0], 3},
    {"File Open", layout::file_pull_down.items[1], 5},
    {"File Save", layout::file_pull_down.items[2], 4},
    {"File Exit", layout::file_pull_down.items[3], 1},
    {"File menu area", layout::file_pull_down.stays_open, 2},
    {"Options Arrow", layout::options_pull_down.items[0], 3},
    {"Options Apply", layout::options_pull_down.items[1], 3},
    {"Options Undo", layout::options_pull_down.items[2], 3},
    {"Options Color", layout::options_pull_down.items[3], 3},
    {"Options menu area", layout::options_pull_down.stays_open, 2},
    // The message box and its confirmation.
    {"Message box", layout::box_saved, 2},
    {"[Y]", layout::yes_button, 4},
    {"[N]", layout::no_button, 7},
    // The colour picker.
    {"Colour cells", layout::color_cells, 6},
    // The Save dialog.
    {"Save OK", layout::save_ok, 6},
    {"Save CANCEL", layout::save_cancel, 5},
    // The Open dialog.
    {"Open OK", layout::open_ok, 6},
    {"Open CANCEL", layout::open_cancel, 5},
    {"Open up", layout::scroll_up, 4},
    {"Open down", layout::scroll_down, 5},
    {"Open list", layout::open_list, 8},
};

struct Point {
    long long x, y;
};

Point in_target(Rng& g, const Target& t) {
    // Often an edge or a corner, where neighbouring rectangles meet; now and then one
    // pixel outside.
    const int grow = g.percent(10) ? 1 : 0;
    const long long x1 = t.place.left - grow, y1 = t.place.top - grow;
    const long long x2 = t.place.right + grow, y2 = t.place.bottom + grow;
    Point p{g.in(x1, x2), g.in(y1, y2)};
    if (g.percent(25)) p.x = g.percent(50) ? x1 : x2;
    if (g.percent(25)) p.y = g.percent(50) ? y1 : y2;
    return p;
}

Point anywhere(Rng& g) {
    switch (g.in(0, 5)) {
        case 0: return {g.in(-2000000000, 2000000000), g.in(-2000000000, 2000000000)};
        case 1: {
            const long long edges[] = {-2000000000, -65536, -32769, -1, 0, 638, 639, 640, 32768, 65535, 2000000000};
            const long long ys[] = {-2000000000, -65536, -1, 0, 479, 480, 32768, 65536, 2000000000};
            return {edges[g.in(0, 10)], ys[g.in(0, 8)]};
        }
        case 2: return {g.in(-5000, 5000), g.in(-5000, 5000)};
        default: return {g.in(0, 639), g.in(0, 479)};
    }
}

int button_combination(Rng& g) {
    const int r = static_cast<int>(g.in(1, 100));
    if (r <= 50) return 1;
    if (r <= 65) return 2;
    if (r <= 78) return 0;
    return static_cast<int>(g.in(3, 7));
}

int wait_ms(Rng& g) {
    const int r = static_cast<int>(g.in(1, 1000));
    if (r <= 500) return static_cast<int>(g.in(0, 12));
    if (r <= 820) return static_cast<int>(g.in(13, 100));
    if (r <= 960) return static_cast<int>(g.in(101, 900));
    if (r <= 992) return static_cast<int>(g.in(901, 4000));
    // Long enough for one or two of the About screen's lines (7.7 s each).
    return static_cast<int>(g.in(7000, 17000));
}

// Keys a script may type one by one: everything but '/', which would let a name reach other
// directories, and what the caller excludes.
struct KeyChoice {
    std::string excluded;
    // Whether the script aims at the close box and File, Exit; a script that does ends by
    // a confirmed exit sooner or later, one that does not only by a stray press.
    bool aims_at_exit = true;
    bool allowed(int code) const {
        return code != '/' && excluded.find(static_cast<char>(code)) == std::string::npos;
    }
};

std::string random_name(Rng& g, const KeyChoice& keys) {
    static const std::string kAlphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-~!#$%&()+,;=@[]^{}'` ";
    std::string name;
    const int n = static_cast<int>(g.in(0, 10));
    while (static_cast<int>(name.size()) < n) {
        const char ch = kAlphabet[static_cast<size_t>(g.in(0, static_cast<long long>(kAlphabet.size()) - 1))];
        if (keys.allowed(static_cast<unsigned char>(ch))) name += ch;
    }
    // Names of the samples now and then, so that saves overwrite listed files; and names
    // in a directory that is not there, which the Save dialog cannot create. Keys typed
    // before may stand in front of them, but never a '/', so they stay in this directory.
    const int r = static_cast<int>(g.in(1, 100));
    if (r <= 10) name = r <= 5 ? "arrow" : "heart";
    else if (r <= 14) name = r <= 12 ? "no/such" : "x/y";
    return name;
}

std::string key_line(const std::vector<int>& codes) {
    std::string s = "key";
    for (int c : codes) s.append(" ").append(std::to_string(c));
    return s + "\n";
}

// One script of the given number of input events (mouse and key lines), each followed by
// a wait.
std::string random_script(uint64_t seed, int events, const KeyChoice& keys) {
    Rng g(seed);
    std::ostringstream s;
    s << "# random use, seed " << seed << "\n";
    int made = 0;
    long long hx = 320, hy = 240;  // where the mouse stands
    auto mouse = [&](long long x, long long y, int b) {
        // The replay takes positions up to 2,000,000,000 either way.
        x = std::clamp(x, -2000000000ll, 2000000000ll);
        y = std::clamp(y, -2000000000ll, 2000000000ll);
        s << "mouse " << x << " " << y << " " << b << "\n";
        hx = x;
        hy = y;
        ++made;
    };
    auto wait = [&](int ms) { s << "wait " << ms << "\n"; };
    auto weight = [&](const Target& t) {
        const bool exit = std::strcmp(t.name, "Close box") == 0 || std::strcmp(t.name, "File Exit") == 0;
        return exit && !keys.aims_at_exit ? 0 : t.weight;
    };
    long long total_weight = 0;
    for (const Target& t : kTargets) total_weight += weight(t);
    auto target = [&]() -> const Target& {
        long long r = g.in(0, total_weight - 1);
        for (const Target& t : kTargets) {
            if (r < weight(t)) return t;
            r -= weight(t);
        }
        return kTargets[0];
    };
    // Keys: a name (with Enter mostly), control codes, extended keys, any code.
    auto type_keys = [&](int name_share) {
        const int k = static_cast<int>(g.in(1, 100));
        std::vector<int> codes;
        if (k <= name_share) {
            const std::string name = random_name(g, keys);
            if (!name.empty() && made < events) {
                s << "type " << name << "\n";
                ++made;
                wait(static_cast<int>(g.in(0, 50)));
            }
            if (g.percent(85)) codes.push_back(13);
        } else if (k <= name_share + (100 - name_share) * 4 / 10) {
            const int control[] = {8, 13, 27, 9};
            codes.push_back(g.percent(60) ? control[g.in(0, 3)] : static_cast<int>(g.in(1, 26)));
            if (g.percent(30)) codes.push_back(8);
        } else if (k <= name_share + (100 - name_share) * 7 / 10) {
            const int scan[] = {72, 75, 77, 80, 71, 73, 79, 81, 82, 83, 59, 60, 68, 133, 134};
            codes = {0, scan[g.in(0, 14)]};
        } else {
            for (int n = static_cast<int>(g.in(1, 3)); n > 0; --n) {
                const int c = static_cast<int>(g.in(0, 255));
                if (keys.allowed(c)) codes.push_back(c);
            }
        }
        if (!codes.empty() && made < events) {
            s << key_line(codes);
            ++made;
            wait(wait_ms(g));
        }
    };
    // Keys typed when nothing reads them wait in the queue for the next reader, and while
    // one waits the About screen ends at once; so most keys come where a left press has
    // likely opened something that reads them: a name after Save, a key after Apply's beep,
    // a key after some of the About screen's lines.
    auto react = [&](const Target& t, int b) {
        if ((b & 3) != 1 || made >= events || !g.percent(75)) return;
        const std::string n = t.name;
        if (n == "Save tool" || n == "File Save") {
            wait(static_cast<int>(g.in(0, 400)));
            type_keys(85);
        } else if (n == "Apply tool" || n == "Options Apply") {
            wait(static_cast<int>(g.in(0, 800)));
            type_keys(10);
        } else if (n == "Help label") {
            wait(static_cast<int>(g.in(0, 25000)));
            type_keys(10);
        }
    };
    while (made < events) {
        const int kind = static_cast<int>(g.in(1, 100));
        if (kind <= 62) {
            // A press (or a move) on a target, held for a while, mostly released after.
            const Target& t = target();
            const Point p = in_target(g, t);
            const int b = button_combination(g);
            mouse(p.x, p.y, b);
            const int holds[] = {0, 2, 2, 4, 4, 6, 10, 20, 50, 200, 1000};
            wait(holds[g.in(0, 10)]);
            if (g.percent(75) && made < events) {
                mouse(p.x, p.y, 0);
                wait(wait_ms(g));
            }
            react(t, b);
        } else if (kind <= 73) {
            // Anywhere, off the screen and at huge coordinates too.
            const Point p = anywhere(g);
            mouse(p.x, p.y, button_combination(g));
            wait(wait_ms(g));
        } else if (kind <= 99) {
            // A drag: a button held through a few points.
            const int b = g.percent(70) ? static_cast<int>(g.in(1, 2)) : static_cast<int>(g.in(3, 7));
            const int steps = static_cast<int>(g.in(2, 6));
            for (int k = 0; k < steps && made < events; ++k) {
                const Point p = g.percent(80) ? in_target(g, target()) : Point{hx + g.in(-30, 30), hy + g.in(-30, 30)};
                mouse(p.x, p.y, b);
                wait(static_cast<int>(g.in(0, 30)));
            }
            if (made < events) {
                mouse(hx, hy, 0);
                wait(wait_ms(g));
            }
        } else {
            // Keys now and then wherever the editor stands.
            type_keys(35);
        }
    }
    return s.str();
}

// Standard error holds nothing but the Save dialog's messages: a name of at most 8 typed
// characters and ".icn", a colon, a blank, a system message and a newline. The typed part
// may hold any byte, a newline too, so the text is taken apart message by message.
bool only_save_messages(const std::string& err, std::string& why) {
    std::set<std::string> messages;
    for (int e = 1; e < 200; ++e) messages.insert(std::strerror(e));
    size_t pos = 0;
    while (pos < err.size()) {
        bool found = false;
        for (size_t k = pos; k <= pos + 8 && k < err.size() && !found; ++k) {
            if (err.compare(k, 6, ".icn: ") != 0) continue;
            const size_t from = k + 6, nl = err.find('\n', from);
            if (nl == std::string::npos) break;
            if (messages.count(err.substr(from, nl - from))) {
                pos = nl + 1;
                found = true;
            }
        }
        if (!found) {
            why = "unexpected standard error from byte " + std::to_string(pos) + ":\n" + err.substr(pos, 2000);
            return false;
        }
    }
    return true;
}

// Every ".icn" file in the directory reads back as one whole record of values 0 to 15,
// with nothing after it; no temporary file of a save is left behind.
bool icons_whole(const fs::path& root, std::string& why) {
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(".pictarn-", 0) == 0) {
            why = "a save left its temporary file " + e.path().string();
            return false;
        }
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".icn") != 0 || !e.is_regular_file()) continue;
        binfile::File* f = binfile::open_read(e.path().c_str());
        if (!f) {
            why = "cannot read " + e.path().string();
            return false;
        }
        icon_record rec = {};
        const int whole = read_icon_record(f, rec);
        const int after = binfile::get(f);
        binfile::close(f);
        if (whole != 1 || after != -1) {
            why = e.path().string() + (whole != 1 ? " is shorter than a record" : " holds more than one record");
            return false;
        }
        for (const auto& row : rec)
            for (int16_t v : row)
                if (v < 0 || v > 15) {
                    why = e.path().string() + " holds the value " + std::to_string(v);
                    return false;
                }
    }
    return true;
}

// What the log must show of any run: the pointer always handed over with hot spot (5, 0),
// only the editor's own tones, and an end by the script's end or a confirmed exit.
bool log_sound(const Outcome& r, std::string& why, bool& exited) {
    const std::vector<std::string> lines = r.lines();
    if (lines.empty()) {
        why = "empty log";
        return false;
    }
    const std::string& last = lines.back();
    const std::string tail = last.substr(last.find(' ') + 1);
    exited = tail == "exit 0";
    if (tail != "end" && !exited) {
        why = "the log ends with '" + last + "'";
        return false;
    }
    for (const std::string& c : r.events("cursor"))
        if (c.compare(0, 11, "cursor 5 0 ") != 0) {
            why = "pointer shape with another hot spot: " + c;
            return false;
        }
    static const std::set<std::string> tones = {"sound 100", "sound 300", "sound 400", "sound 500", "sound 900"};
    for (const std::string& t : r.events("sound"))
        if (!tones.count(t)) {
            why = "unexpected tone: " + t;
            return false;
        }
    return true;
}

class RandomUse : public ReplayTest {
protected:
    static constexpr int kEvents = 2000;
    static constexpr int kSeeds = 300;
    static constexpr int kShards = 10;

    // One seeded run in a fresh directory of its own; a failure names the seed and keeps
    // the directory with the script.
    void run_seed(uint64_t seed, const std::string& script, const std::map<std::string, std::string>& env = {},
                  const std::function<void(const Outcome&)>& more = {}) {
        const fs::path home = dir;
        dir = home / ("seed-" + std::to_string(seed));
        fs::create_directories(dir);
        fs::copy_file(PICTARN_CUR_DAT, dir / "cur.dat");
        // The samples as the editor's own folder gets them: the icon files, not the theme's folder.
        for (const auto& e : fs::directory_iterator(PICTARN_SAMPLES_DIR))
            if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
        // Every third seed has more icon files than the browser lists.
        if (seed % 3 == 0)
            for (int k = 0; k < 20; ++k) {
                char name[16];
                std::snprintf(name, sizeof name, "c%02d.icn", k);
                fs::copy_file(dir / "arrow.icn", dir / name);
            }
        timeout_seconds = 120;
        const auto start = std::chrono::steady_clock::now();
        const Outcome r = run(script, env);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        wall_seconds += took;
        if (took > slowest) {
            slowest = took;
            slowest_seed = seed;
        }
        const std::string where = "seed " + std::to_string(seed) + ", script and files kept in " + dir.string();
        std::string why;
        bool exited = false;
        bool ok = true;
        if (r.timed_out) {
            ADD_FAILURE() << where << ": still running after " << timeout_seconds << " s";
            ok = false;
        } else if (r.status != 0) {
            ADD_FAILURE() << where << ": exit status " << r.status << "\n" << r.err.substr(0, 4000);
            ok = false;
        } else if (r.err.find("runtime error") != std::string::npos || r.err.find("Sanitizer") != std::string::npos) {
            ADD_FAILURE() << where << ": sanitizer report\n" << r.err.substr(0, 4000);
            ok = false;
        } else if (!only_save_messages(r.err, why) || !log_sound(r, why, exited) || !icons_whole(dir, why)) {
            ADD_FAILURE() << where << ": " << why;
            ok = false;
        }
        if (ok && more) {
            more(r);
            ok = !HasFailure();
            if (!ok) ADD_FAILURE() << where;
        }
        if (ok) {
            ++(exited ? exits : ends);
            used += script_share(script, r);
            fs::remove_all(dir);
        }
        dir = home;
    }

    // How much of the script's time a run used before it ended.
    static double script_share(const std::string& script, const Outcome& r) {
        const long long total = duration(script);
        const std::vector<std::string> lines = r.lines();
        const long long last = lines.empty() ? 0 : std::atoll(lines.back().c_str());
        return total > 0 ? static_cast<double>(last) / static_cast<double>(total) : 1.0;
    }

    void TearDown() override {
        const int n = ends + exits;
        std::printf("[ random   ] %d runs to the end, %d by a confirmed exit, %.0f%% of the scripts' time used, "
                    "%.1f s of wall time, the longest %.1f s (seed %llu)\n",
                    ends, exits, n ? 100.0 * used / n : 0.0, wall_seconds, slowest,
                    static_cast<unsigned long long>(slowest_seed));
        ReplayTest::TearDown();
    }

    int ends = 0, exits = 0;
    double used = 0, wall_seconds = 0, slowest = 0;
    uint64_t slowest_seed = 0;
};

class RandomUseShard : public RandomUse, public ::testing::WithParamInterface<int> {};

TEST_P(RandomUseShard, EndsCleanlyAndLeavesWholeIconFiles) {
    const int shard = GetParam();
    for (int seed = 1 + shard; seed <= kSeeds; seed += kShards) {
        // About one seed in four aims at the exit as well.
        KeyChoice keys;
        keys.aims_at_exit = Rng(static_cast<uint64_t>(seed) ^ 0xE417).next() % 4 == 0;
        run_seed(static_cast<uint64_t>(seed), random_script(static_cast<uint64_t>(seed), kEvents, keys));
        if (HasFailure()) break;  // one kept directory to look at is enough
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomUseShard, ::testing::Range(0, 10));

// Under a write fault, a save that fails keeps the file saved before under that name: the
// drawing is saved as "keep" (the first write), changed and saved as "keep" again, which
// is the second write and fails; random use goes on after it, never typing a "k".
TEST_F(RandomUse, AFailedSaveKeepsTheEarlierFile) {
    const std::string prefix = click(171, 101, 1, 4, 10) + click(553, 178, 1, 4, 100) + type("keep", 10) +
                               key("13", 500) + click(250, 262, 1, 4, 100) + click(191, 101, 1, 4, 10) +
                               click(553, 178, 1, 4, 100) + type("keep", 10) + key("13", 500) +
                               click(250, 262, 1, 4, 100) + key("27", 100);
    icon_record first = {};
    first[0][0] = 15;
    const std::vector<uint8_t> kept = stored(first);
    const std::string message = "keep.icn: " + std::string(std::strerror(ENOSPC)) + "\n";
    for (uint64_t seed = 1001; seed <= 1010 && !HasFailure(); ++seed)
        run_seed(seed, prefix + random_script(seed, kEvents, KeyChoice{"kK", false}), {{"PICTARN_REPLAY_FAULTS", "write=2"}},
                 [&](const Outcome& r) {
                     EXPECT_EQ(bytes("keep.icn"), kept) << "the failed save changed keep.icn";
                     EXPECT_EQ(r.err.compare(0, message.size(), message), 0) << r.err;
                 });
}

}  // namespace
