/*
 * Runs the replay program on a small text script inside a test's own folder and turns what it
 * leaves behind into values a test can check. The script helpers at the end build the text, the
 * fixture writes it out, spawns the program and waits, and the exit status, both output streams
 * and the peak memory come back in one Outcome. Pictures and data files the run wrote are then
 * read by name from the same folder, so they must be fetched before TearDown.
 */
#include "replay_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "child_process.h"
#include "test_folder.h"


// Both corners belong to the area: from 2,2 to 4,3 it spans 3 * 2 = 6 pixels, and count() must
// find all 6.
bool Screen::all(int left, int top, int right, int bottom, int c) const {
    return count(left, top, right, bottom, c) == (right - left + 1) * (bottom - top + 1);
}

int Screen::count(int left, int top, int right, int bottom, int c) const {
    int n = 0;
    for (int yy = top; yy <= bottom; ++yy)
        for (int xx = left; xx <= right; ++xx) n += at(xx, yy) == c;
    return n;
}

// A row of n cells has n + 1 lines, hence k runs up to and including grid_cells; one pixel of
// another colour than 4 on any line fails the check.
bool grid_lines_whole(const Screen& s) {
    const layout::Rect& g = layout::grid_lines;
    for (int k = 0; k <= layout::grid_cells; ++k) {
        if (!s.all(g.left, layout::grid_line_y(k), g.right, layout::grid_line_y(k), 4)) return false;
        if (!s.all(layout::grid_line_x(k), g.top, layout::grid_line_x(k), g.bottom, 4)) return false;
    }
    return true;
}

bool Screen::edge_is(const layout::Rect& r, int c) const {
    return all(r.left, r.top, r.right, r.top, c) && all(r.left, r.bottom, r.right, r.bottom, c) &&
           all(r.left, r.top, r.left, r.bottom, c) && all(r.right, r.top, r.right, r.bottom, c);
}

// Pixel x,y sits at y * 640 + x, so 3,2 is byte 1283. px must already have its full size, as at()
// throws beyond the end.
void Screen::fill(const layout::Rect& r, int c) {
    for (int yy = r.top; yy <= r.bottom; ++yy)
        for (int xx = r.left; xx <= r.right; ++xx)
            px.at(static_cast<size_t>(yy) * 640 + static_cast<size_t>(xx)) = static_cast<uint8_t>(c);
}

void Screen::fill_edge(const layout::Rect& r, int c) {
    fill({r.left, r.top, r.right, r.top}, c);
    fill({r.left, r.bottom, r.right, r.bottom}, c);
    fill({r.left, r.top, r.left, r.bottom}, c);
    fill({r.right, r.top, r.right, r.bottom}, c);
}

std::vector<std::string> Outcome::lines() const {
    std::vector<std::string> v;
    std::istringstream in(out);
    std::string l;
    while (std::getline(in, l)) v.push_back(l);
    return v;
}

// Drops the text before the first space and matches word only as a whole: "key" accepts "12 key 5"
// and "12 key" but not "12 keys". Lines without a space are skipped.
std::vector<std::string> Outcome::events(const std::string& word) const {
    std::vector<std::string> v;
    for (const std::string& l : lines()) {
        const size_t sp = l.find(' ');
        if (sp == std::string::npos) continue;
        const std::string rest = l.substr(sp + 1);
        if (rest.compare(0, word.size(), word) == 0 && (rest.size() == word.size() || rest[word.size()] == ' '))
            v.push_back(rest);
    }
    return v;
}

void ReplayTest::SetUp() {
    dir = test_folder::make("test");
    fs::copy_file(PICTARN_CUR_DAT, dir / "cur.dat");
}

void ReplayTest::TearDown() { test_folder::finish(dir); }

// A file that is missing or cannot be opened gives an empty string, so callers notice it by the
// size or content they expect.
static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Outcome ReplayTest::run(const std::string& script, const std::map<std::string, std::string>& env) {
    {
        // The unnamed stream closes at the end of this statement, so the whole script is on disk
        // before the program starts.
        std::ofstream(dir / "script.txt", std::ios::binary) << script;
    }
    // The run's own peak memory comes back through the replay's peak file (the spawned
    // process's rusage would count the memory of this test process too).
    std::map<std::string, std::string> vars = env;
    // Beside the working directory, so that the run's directory holds only its own files.
    const fs::path peak_file = dir.string() + ".peak";
    // emplace() keeps a value the caller already put in env.
    vars.emplace("PICTARN_REPLAY_PEAK", peak_file.string());
    // A file left by an earlier run would otherwise be read as this run's peak.
    fs::remove(peak_file);
    CStrings envp(environment_with(vars));

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // File actions take effect in the order they were added, before the program starts; this one
    // lets the bare name "script.txt" and the names inside the script resolve in the test's
    // folder.
    posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, (dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, (dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The program is the one built beside the tests unless PICTARN_REPLAY_CMD gives a
    // command line of its own, words split at spaces ("wine /path/pictarn-replay.exe"); its
    // first word is looked up in PATH.
    std::vector<std::string> words;
    if (const char* cmd = std::getenv("PICTARN_REPLAY_CMD"); cmd && *cmd) {
        std::istringstream in(cmd);
        for (std::string w; in >> w;) words.push_back(w);
    } else {
        words.push_back(PICTARN_REPLAY);
    }
    words.push_back("script.txt");
    CStrings argv(std::move(words));
    const std::string& prog = argv.front();
    pid_t pid;
    Outcome r;
    if (posix_spawnp(&pid, prog.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) {
        ADD_FAILURE() << "cannot start " << prog;
        return r;
    }
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    struct rusage ru {};
    if (timeout_seconds > 0) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
        pid_t done;
        // wait4() has no time limit of its own, so the child is polled: WNOHANG returns 0 while it
        // still runs, and an interrupted call is simply repeated.
        while ((done = wait4(pid, &status, WNOHANG, &ru)) == 0 || (done < 0 && errno == EINTR)) {
            if (std::chrono::steady_clock::now() >= limit) {
                kill(pid, SIGKILL);
                // Collects the killed child, so no zombie remains and status is filled in for the
                // decoding below.
                wait4(pid, &status, 0, &ru);
                r.timed_out = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } else {
        wait4(pid, &status, 0, &ru);
    }
    // An exit code is passed on as it is; death by a signal gives 128 plus its number, as in a
    // shell, so SIGKILL (9) reads as 137.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    {
        std::ifstream peak(peak_file);
        peak >> r.peak_kib;
    }
    fs::remove(peak_file);
    r.out = slurp(dir / "out.txt");
    r.err = slurp(dir / "err.txt");
    return r;
}

// Expects a headerless dump of one byte per pixel. After a size mismatch has been reported, the
// resize pads with zeros or cuts, so later pixel lookups still have a full picture under them.
Screen ReplayTest::screen(const std::string& name) const {
    Screen s;
    const std::string data = slurp(dir / name);
    s.px.assign(data.begin(), data.end());
    EXPECT_EQ(s.px.size(), 640u * 480u) << name;
    s.px.resize(640 * 480);
    return s;
}

Shot ReplayTest::shot(const std::string& name) const {
    Shot s;
    const std::string data = slurp(dir / name);
    const std::string header = "P6\n640 480\n255\n";
    EXPECT_EQ(data.compare(0, header.size(), header), 0) << name;
    // The size check keeps the start iterator from passing the end when the file is shorter than
    // its header.
    if (data.size() >= header.size()) s.rgb.assign(data.begin() + static_cast<long>(header.size()), data.end());
    EXPECT_EQ(s.rgb.size(), 640u * 480u * 3u) << name;
    s.rgb.resize(640 * 480 * 3);
    return s;
}

std::vector<uint8_t> ReplayTest::bytes(const std::string& name) const {
    const std::string data = slurp(dir / name);
    return {data.begin(), data.end()};
}

void ReplayTest::write(const std::string& name, const std::vector<uint8_t>& data) const {
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                       static_cast<std::streamsize>(data.size()));
}

// The bytes of an icon as a text-mode write leaves them: rows in order, low byte first, and a 0x0D
// before each 0x0A. The word 0x010A becomes 0D 0A 01, so the result is 512 bytes plus one for
// every 0x0A.
std::vector<uint8_t> stored(const int16_t (&rec)[16][16]) {
    std::vector<uint8_t> v;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            const uint16_t w = static_cast<uint16_t>(rec[r][c]);
            for (uint8_t b : {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)}) {
                if (b == 0x0A) v.push_back(0x0D);
                v.push_back(b);
            }
        }
    return v;
}

std::string cursor_line(const std::vector<unsigned>& words) {
    std::string s = "cursor 5 0";
    char w[8];
    for (unsigned v : words) {
        std::snprintf(w, sizeof w, " %04x", v);
        s += w;
    }
    return s;
}

// The first 16 entries keep the screen value; resize() gives only the 16 new ones the cursor
// value.
std::vector<unsigned> words(unsigned screen, unsigned cursor) {
    std::vector<unsigned> v(16, screen);
    v.resize(32, cursor);
    return v;
}

// Same layout as words() builds: 16 screen words, then 16 cursor words. Here each cursor word is
// the complement of its screen word, as 0xfbff and 0x0400.
const std::vector<unsigned> kArrow = {
    0xfbff, 0xf9ff, 0xf8ff, 0xf87f, 0xf83f, 0xf81f, 0xf80f, 0xf807, 0xf803, 0xf80f, 0xf88f, 0xf98f, 0xfbc7, 0xffc7,
    0xffe7, 0xffff, 0x0400, 0x0600, 0x0700, 0x0780, 0x07c0, 0x07e0, 0x07f0, 0x07f8, 0x07fc, 0x07f0, 0x0770, 0x0670,
    0x0438, 0x0038, 0x0018, 0x0000};

// Matches lines as events() does but returns the number before the first space; std::stol throws
// if a matching line does not start with one.
std::vector<long> times(const Outcome& r, const std::string& word) {
    std::vector<long> t;
    for (const std::string& l : r.lines()) {
        const size_t sp = l.find(' ');
        if (sp == std::string::npos) continue;
        const std::string rest = l.substr(sp + 1);
        if (rest == word || rest.compare(0, word.size() + 1, word + " ") == 0) t.push_back(std::stol(l.substr(0, sp)));
    }
    return t;
}

// Calls change once, in the middle of a run, when the script's first bytes arrive in "sync.fifo".
// The script must therefore write to that name; if it never does, change is not called and the
// reader gives up only after 60 seconds. change runs on the reader thread while run() waits on
// this one.
Outcome ReplayTest::run_with_change(const std::string& script, const std::function<void()>& change) {
    const fs::path pipe = dir / "sync.fifo";
    EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // O_NONBLOCK lets this open return before there is a writer, and with a reader in place the
    // program's own open does not block either.
    const int fd = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(fd, 0);
    std::thread reader([&] {
        std::vector<char> buf(1 << 16);
        size_t got = 0;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < limit) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 10);
            const ssize_t n = read(fd, buf.data(), buf.size());
            if (n > 0) {
                if (got == 0) change();
                got += static_cast<size_t>(n);
            } else if (n == 0 && got > 0) {
                break;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    });
    const Outcome r = run(script);
    // The thread uses fd and change by reference, so it must end before the pipe is closed.
    reader.join();
    close(fd);
    fs::remove(pipe);
    return r;
}

std::string at(int x, int y, int ms) {
    return "mouse " + std::to_string(x) + " " + std::to_string(y) + " 0\n" + wait(ms);
}

std::string press(int x, int y, int buttons, int hold_ms) {
    return "mouse " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(buttons) + "\n" +
           wait(hold_ms);
}

// Moves there with no button down, presses, then releases on the same spot. click(10, 20, 1, 50,
// 30) waits 4, 50 and 30 ms.
std::string click(int x, int y, int buttons, int hold_ms, int after_ms) {
    return at(x, y, 4) + press(x, y, buttons, hold_ms) + at(x, y, after_ms);
}

std::string key(const std::string& codes, int ms) { return "key " + codes + "\n" + wait(ms); }

std::string type(const std::string& text, int ms) { return "type " + text + "\n" + wait(ms); }

std::string wait(int ms) { return "wait " + std::to_string(ms) + "\n"; }

// Adds up the "wait" lines alone, as other commands carry no time of their own in the script; the
// click above gives 84.
long long duration(const std::string& script) {
    std::istringstream in(script);
    std::string line;
    long long total = 0;
    while (std::getline(in, line))
        if (line.compare(0, 5, "wait ") == 0) total += std::stoll(line.substr(5));
    return total;
}
