// Latency from mouse input to changed pixels, measured in a real X window, for
// bench/latency_bench.sh. For each program given (the floor, bench-floor, then the editor)
// in turn, it starts the program, finds its window, sends real input through the XTEST
// extension and reads the window's pixels back with XGetImage of a small rectangle
// around the target until they change, timing with CLOCK_MONOTONIC from just before the
// input is sent to the reply that shows the change. Three kinds of sample, `--samples`
// of each, all on the drawing grid (its cells where the editor's layout places them in
// the 640 x 480 picture, at the window's scale):
//  - click -> pixels: the pointer rests on a cell until the screen has been still for
//    `--settle` ms (the program is idle); a press there; until the inside of the cell
//    shows its new colour throughout (white after the left button on a black cell, black
//    after the right button on a white one: every sample changes a cell, and each cell's
//    colour is followed from sample to sample);
//  - click after motion: the same, with the pointer resting on the cell before; a motion
//    onto the cell, and the press 2 ms after the motion;
//  - motion -> pixels: the pointer resting on one cell, a motion onto the next; until the
//    status line (the row and column of the cell under the pointer, x 5 to 44, y 464 to
//    471) changes.
// The button is released after each click sample; the editor acts on a held button, so
// the release changes nothing on the screen. The watched part of a cell (x 2 to 10,
// y 2 to 10 inside it) lies above and left of the pointer, which stands at (14, 14) in
// the cell and is drawn right of and below its hot spot.
// A sample whose pixels do not change within `--timeout` ms counts as timed out: it is
// reported and left out of the figures. A click sample that showed another picture in
// the cell before the expected one is timed to the expected one and counted as well.
// Prints median, 90th percentile and maximum of each kind for each program, and the
// ratio of each program's figures to the first program's.
//   bench-latency [--samples N] [--settle MS] [--timeout MS] [--poll MS] NAME=PROGRAM ...
//   bench-latency --pixel PID X Y     (the colour at (X, Y) of the picture in PID's window)
// Needs DISPLAY; the programs start in the current directory with this environment.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "layout/screen_layout.h"

extern char** environ;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint32_t kWhite = 0xffffff;
constexpr uint32_t kBlack = 0x000000;

int samples = 256;
double settle_ms = 50;
double timeout_ms = 1000;
double poll_ms = 0;  // pause between two reads of the pixels while a change is awaited
constexpr double kMotionToPressMs = 2;

Display* dpy = nullptr;
int x_errors = 0;

int on_x_error(Display*, XErrorEvent*) {
    ++x_errors;
    return 0;
}

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void sleep_until(double ms) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(ms / 1e3);
    t.tv_nsec = static_cast<long>((ms - t.tv_sec * 1e3) * 1e6);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

void sleep_ms(double ms) { sleep_until(now_ms() + ms); }

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bench-latency: %s\n", what.c_str());
    std::exit(1);
}

// A rectangle of the 640 x 480 picture, both corners inclusive.
struct Rect {
    int x0, y0, x1, y1;
};

// One program in its window.
struct Target {
    std::string name, path, log;
    pid_t pid = -1;
    Window window = 0;
    int root_x = 0, root_y = 0;  // the window's corner on the screen
    int width = 0, height = 0;
    int scale = 1, origin_x = 0, origin_y = 0;
    int pointer_x = -1, pointer_y = -1;  // where the measurer last put the pointer (logical)
};

bool alive(Target& t) {
    if (t.log.empty()) return kill(t.pid, 0) == 0;  // not a child of ours (--pixel)
    int status = 0;
    return waitpid(t.pid, &status, WNOHANG) == 0;
}

void check_alive(Target& t, const char* when) {
    if (!alive(t)) fail(t.name + " ended " + when + " (its output: " + t.log + ")");
}

// The colours of a rectangle of the picture as the window shows it, 0xRRGGBB each, or
// an empty vector when the server refuses.
std::vector<uint32_t> grab(const Target& t, const Rect& r) {
    const int x = r.x0 * t.scale + t.origin_x, y = r.y0 * t.scale + t.origin_y;
    const int w = (r.x1 - r.x0 + 1) * t.scale, h = (r.y1 - r.y0 + 1) * t.scale;
    const int errors = x_errors;
    XImage* img = XGetImage(dpy, t.window, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    std::vector<uint32_t> out;
    if (!img || x_errors != errors) {
        if (img) XDestroyImage(img);
        return out;
    }
    auto channel = [](unsigned long pixel, unsigned long mask) -> uint32_t {
        if (!mask) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long bits = mask >> shift;
        const unsigned long v = (pixel & mask) >> shift;
        return static_cast<uint32_t>(v * 255 / bits);
    };
    out.reserve(static_cast<size_t>(w) * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const unsigned long p = XGetPixel(img, i, j);
            out.push_back(channel(p, img->red_mask) << 16 | channel(p, img->green_mask) << 8 |
                          channel(p, img->blue_mask));
        }
    XDestroyImage(img);
    return out;
}

std::vector<uint32_t> must_grab(Target& t, const Rect& r) {
    std::vector<uint32_t> v = grab(t, r);
    if (v.empty()) fail("cannot read the pixels of " + t.name + "'s window");
    return v;
}

bool all(const std::vector<uint32_t>& v, uint32_t colour) {
    return !v.empty() && std::all_of(v.begin(), v.end(), [&](uint32_t c) { return c == colour; });
}

void move(Target& t, int x, int y) {
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), t.root_x + x * t.scale + t.origin_x + t.scale / 2,
                         t.root_y + y * t.scale + t.origin_y + t.scale / 2, CurrentTime);
    XFlush(dpy);
    t.pointer_x = x;
    t.pointer_y = y;
}

void button(unsigned b, bool down) {
    XTestFakeButtonEvent(dpy, b, down ? True : False, CurrentTime);
    XFlush(dpy);
}

// Waits until none of the rectangles has changed for `settle_ms`; false if that does
// not happen within `limit_ms`.
bool settle(Target& t, const std::vector<Rect>& rects, double limit_ms) {
    const double start = now_ms();
    std::vector<std::vector<uint32_t>> last;
    double still_since = start;
    for (;;) {
        std::vector<std::vector<uint32_t>> now;
        for (const Rect& r : rects) now.push_back(must_grab(t, r));
        const double at = now_ms();
        if (now != last) {
            last = std::move(now);
            still_since = at;
        } else if (at - still_since >= settle_ms) {
            return true;
        }
        if (at - start > limit_ms) return false;
        sleep_ms(2);
    }
}

// ---- finding the window --------------------------------------------------------------

bool window_of(Window w, pid_t pid, Atom wm_pid) {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool match = false;
    if (XGetWindowProperty(dpy, w, wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && n == 1)
        match = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
    if (data) XFree(data);
    if (!match) return false;
    XWindowAttributes a{};
    return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable && a.width >= kWidth && a.height >= kHeight;
}

Window find(Window w, pid_t pid, Atom wm_pid) {
    if (window_of(w, pid, wm_pid)) return w;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(dpy, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i) found = find(children[i], pid, wm_pid);
        if (children) XFree(children);
    }
    return found;
}

// Finds the window of the running program t.pid and lays the picture out in it.
void locate(Target& t, double limit_ms) {
    const Atom wm_pid = XInternAtom(dpy, "_NET_WM_PID", False);
    const double deadline = now_ms() + limit_ms;
    while (!(t.window = find(DefaultRootWindow(dpy), t.pid, wm_pid))) {
        check_alive(t, "before its window showed");
        if (now_ms() > deadline) fail("no window of " + t.name + " within " + std::to_string(limit_ms / 1000) + " s");
        sleep_ms(20);
    }
    XWindowAttributes a{};
    XGetWindowAttributes(dpy, t.window, &a);
    Window child = 0;
    XTranslateCoordinates(dpy, t.window, DefaultRootWindow(dpy), 0, 0, &t.root_x, &t.root_y, &child);
    t.width = a.width;
    t.height = a.height;
    // Laid out as the programs lay out the picture: the largest whole scale, centred.
    t.scale = std::max(1, std::min(t.width / kWidth, t.height / kHeight));
    t.origin_x = (t.width - kWidth * t.scale) / 2;
    t.origin_y = (t.height - kHeight * t.scale) / 2;
}

void start(Target& t) {
    t.log = t.name + ".log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, t.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    char* argv[] = {t.path.data(), nullptr};
    const int err = posix_spawn(&t.pid, t.path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) fail("cannot start " + t.path + ": " + std::strerror(err));
    locate(t, 10000);
}

void stop(Target& t) {
    if (t.pid <= 0) return;
    kill(t.pid, SIGTERM);
    const double deadline = now_ms() + 5000;
    int status = 0;
    while (waitpid(t.pid, &status, WNOHANG) == 0) {
        if (now_ms() > deadline) {
            kill(t.pid, SIGKILL);
            waitpid(t.pid, &status, 0);
            break;
        }
        sleep_ms(10);
    }
    t.pid = -1;
}

// ---- the samples ----------------------------------------------------------------------

struct Figures {
    std::vector<double> ms;      // the samples that showed their change
    int timed_out = 0;           // no change within the time limit
    int other_first = 0;         // another picture showed in the cell before the expected one
    int bad_start = 0;           // the cell did not show the colour it was left in
    int unsettled = 0;           // the screen was not still before the sample
    std::vector<double> gap_ms;  // motion to press, where there is one
};

Rect cell_inside(int k) {  // the watched part of cell k (row k / 16, column k % 16)
    const int x0 = layout::grid_line_x(k % 16), y0 = layout::grid_line_y(k / 16);
    return {x0 + 2, y0 + 2, x0 + 10, y0 + 10};
}
int press_x(int k) { return layout::grid_line_x(k % 16) + 14; }
int press_y(int k) { return layout::grid_line_y(k / 16) + 14; }
const Rect kStatus{5, 464, 44, 471};

// Waits until `done` holds for the rectangle's pixels, from `t0`; the time, or a negative
// number at the time limit. `other` tells whether any other picture showed first.
template <typename Done>
double wait_for(Target& t, const Rect& r, double t0, const std::vector<uint32_t>& before, Done done, bool& other) {
    other = false;
    for (;;) {
        const std::vector<uint32_t> v = must_grab(t, r);
        const double at = now_ms();
        if (done(v)) return at - t0;
        if (v != before) other = true;
        if (at - t0 > timeout_ms) return -1;
        if (poll_ms > 0) sleep_ms(poll_ms);
    }
}

// A click on cell k, with the pointer resting there (after_motion false) or moving there
// from the previous cell 2 ms before the press.
void click_sample(Target& t, int k, bool after_motion, std::vector<int>& white, Figures& f) {
    const Rect r = cell_inside(k);
    const int from = after_motion ? (k + 255) % 256 : k;
    if (t.pointer_x != press_x(from) || t.pointer_y != press_y(from)) move(t, press_x(from), press_y(from));
    if (!settle(t, {r, kStatus}, 5000)) ++f.unsettled;
    const std::vector<uint32_t> before = must_grab(t, r);
    const uint32_t was = white[k] ? kWhite : kBlack, want = white[k] ? kBlack : kWhite;
    if (!all(before, was)) ++f.bad_start;
    const unsigned b = white[k] ? 3 : 1;
    double t0 = 0;
    if (after_motion) {
        const double moved = now_ms();
        move(t, press_x(k), press_y(k));
        sleep_until(moved + kMotionToPressMs);
        t0 = now_ms();
        f.gap_ms.push_back(t0 - moved);
    } else {
        t0 = now_ms();
    }
    button(b, true);
    bool other = false;
    const double ms = wait_for(t, r, t0, before, [&](const std::vector<uint32_t>& v) { return all(v, want); }, other);
    button(b, false);
    if (other) ++f.other_first;
    if (ms < 0) {
        ++f.timed_out;
        // What the cell shows now decides what the next click on it must do.
        settle(t, {r}, 2000);
        white[k] = all(must_grab(t, r), kWhite);
    } else {
        f.ms.push_back(ms);
        white[k] = want == kWhite;
    }
    check_alive(t, "during the click samples");
}

// A motion from cell k - 1 onto cell k; until the status line changes.
void motion_sample(Target& t, int k, Figures& f) {
    const int from = (k + 255) % 256;
    if (t.pointer_x != press_x(from) || t.pointer_y != press_y(from)) move(t, press_x(from), press_y(from));
    if (!settle(t, {kStatus}, 5000)) ++f.unsettled;
    const std::vector<uint32_t> before = must_grab(t, kStatus);
    const double t0 = now_ms();
    move(t, press_x(k), press_y(k));
    bool other = false;
    const double ms = wait_for(t, kStatus, t0, before, [&](const std::vector<uint32_t>& v) { return v != before; }, other);
    if (ms < 0)
        ++f.timed_out;
    else
        f.ms.push_back(ms);
    check_alive(t, "during the motion samples");
}

struct Results {
    Figures click, after_motion, motion;
};

Results measure(Target& t) {
    Results res;
    start(t);
    // The first frame, and whatever the program does at its start, before any sample.
    move(t, 100, 430);
    if (!settle(t, {kStatus, cell_inside(0)}, 10000)) fail(t.name + "'s window did not come to rest within 10 s");
    sleep_ms(500);
    std::vector<int> white(256, 0);
    for (int i = 0; i < samples; ++i) click_sample(t, i % 256, false, white, res.click);
    for (int i = 0; i < samples; ++i) click_sample(t, i % 256, true, white, res.after_motion);
    for (int i = 0; i < samples; ++i) motion_sample(t, (i + 1) % 256, res.motion);
    stop(t);
    return res;
}

// ---- the report -----------------------------------------------------------------------

struct Stats {
    double median = NAN, p90 = NAN, max = NAN;
};

Stats stats(std::vector<double> v) {
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.p90 = v[static_cast<size_t>(std::ceil(0.9 * static_cast<double>(n))) - 1];
    s.max = v.back();
    return s;
}

}  // namespace

// bench-latency --pixel PID X Y: the colour that the window of process PID shows at
// the picture's pixel (X, Y), as RRGGBB in hexadecimal.
int print_pixel(char** argv) {
    Target t;
    t.name = std::string("process ") + argv[0];
    t.pid = static_cast<pid_t>(std::atol(argv[0]));
    locate(t, 5000);
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const std::vector<uint32_t> v = must_grab(t, {x, y, x, y});
    std::printf("%06x\n", static_cast<unsigned>(v[static_cast<size_t>(t.scale / 2) * t.scale + t.scale / 2]));
    return 0;
}

int main(int argc, char** argv) {
    std::vector<Target> targets;
    if (argc == 5 && std::string(argv[1]) == "--pixel") {
        dpy = XOpenDisplay(nullptr);
        if (!dpy) fail("cannot open the display");
        XSetErrorHandler(on_x_error);
        return print_pixel(argv + 2);
    }
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> double {
            if (i + 1 >= argc) fail(a + " needs a value");
            return std::atof(argv[++i]);
        };
        if (a == "--samples") samples = static_cast<int>(value());
        else if (a == "--settle") settle_ms = value();
        else if (a == "--timeout") timeout_ms = value();
        else if (a == "--poll") poll_ms = value();
        else if (a.find('=') != std::string::npos) {
            Target t;
            t.name = a.substr(0, a.find('='));
            t.path = a.substr(a.find('=') + 1);
            targets.push_back(t);
        } else {
            fail("usage: bench-latency [--samples N] [--settle MS] [--timeout MS] [--poll MS] NAME=PROGRAM ...");
        }
    }
    if (targets.empty() || samples < 1) fail("usage: bench-latency [--samples N] [--settle MS] [--timeout MS] [--poll MS] NAME=PROGRAM ...");
    dpy = XOpenDisplay(nullptr);
    if (!dpy) fail("cannot open the display");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(dpy, &event, &error, &major, &minor)) fail("the X server has no XTEST");
    XSetErrorHandler(on_x_error);
    // Ends the running program when the measurer itself is ended.
    static Target* running = nullptr;
    auto end_running = [](int sig) {
        if (running && running->pid > 0) kill(running->pid, SIGKILL);
        signal(sig, SIG_DFL);
        raise(sig);
    };
    signal(SIGINT, end_running);
    signal(SIGTERM, end_running);

    std::vector<Results> results;
    for (Target& t : targets) {
        running = &t;
        results.push_back(measure(t));
        running = nullptr;
        std::printf("%s: window %dx%d at scale %d\n", t.name.c_str(), t.width, t.height, t.scale);
    }

    struct Kind {
        const char* name;
        Figures Results::*figures;
        const char* target;
    };
    const Kind kinds[] = {
        {"click -> pixels", &Results::click, "median <= 1.3x, p90 <= 1.5x"},
        {"click 2 ms after motion", &Results::after_motion, "median <= 1.3x, p90 <= 1.5x"},
        {"motion -> pixels", &Results::motion, "median <= 1.2x"},
    };
    std::printf("input to pixels, %d samples of each kind; ms as median / 90th percentile / maximum, "
                "and each as a ratio to %s's\n",
                samples, targets[0].name.c_str());
    for (const Kind& k : kinds) {
        const Stats floor = stats((results[0].*k.figures).ms);
        for (size_t i = 0; i < targets.size(); ++i) {
            const Figures& f = results[i].*k.figures;
            const Stats s = stats(f.ms);
            std::printf("  %-24s %-7s", i == 0 ? k.name : "", targets[i].name.c_str());
            if (f.ms.empty()) {
                std::printf(" no sample showed its change\n");
            } else {
                std::printf(" %6.2f / %6.2f / %6.2f ms", s.median, s.p90, s.max);
                if (i > 0 && !std::isnan(floor.median))
                    std::printf("   %5.2fx / %5.2fx / %5.2fx   (target: %s)", s.median / floor.median,
                                s.p90 / floor.p90, s.max / floor.max, k.target);
                std::printf("\n");
            }
            if (f.timed_out || f.other_first || f.bad_start || f.unsettled)
                std::printf("  %-24s %-7s %d of %d timed out (no change within %.0f ms, left out of the figures), "
                            "%d showed another picture first, %d began in another colour than the cell was "
                            "left in, %d began before the screen was still\n",
                            "", "", f.timed_out, samples, timeout_ms, f.other_first, f.bad_start, f.unsettled);
        }
    }
    for (size_t i = 0; i < targets.size(); ++i) {
        const Stats g = stats(results[i].after_motion.gap_ms);
        std::printf("  motion to press in the click after motion, %s: median %.2f ms, max %.2f ms\n",
                    targets[i].name.c_str(), g.median, g.max);
    }
    int lost = 0;
    for (const Results& r : results)
        lost += r.click.timed_out + r.after_motion.timed_out + r.motion.timed_out;
    std::printf("  samples timed out: %d of %zu\n", lost, static_cast<size_t>(samples) * 3 * targets.size());
    XCloseDisplay(dpy);
    return 0;
}
