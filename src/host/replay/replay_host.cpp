// The replay host: the editor on a virtual clock, driven by a script of mouse moves, key
// presses and waits, writing screen shots and a log of what it did on standard output.
#include <png.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/compositor.h"
#include "host/editor_entry.h"
#include "host/faults.h"
#include "host/host.h"
#include "host/replay/process.h"
#include "host/replay/replay_options.h"

namespace {

// Runs the editor against a script that is read and checked before the editor starts. parse turns
// the script into commands stamped with a virtual time in ms. The editor's own mouse queries, key
// reads and delays then move the clock through advance, which carries out the commands that have
// fallen due. These change the shared mouse state and key queue, or write the picture to a file.
// The script ends the run when the clock would pass its end, or when a key is wanted and none is
// left to come.
enum class Kind { Mouse, Wait, Key, Shot, Indices, End };

struct Command {
    Kind kind;
    long long time;  // script time at which it takes effect
    int line;
    std::vector<int> values;  // mouse: x, y, buttons; key: codes
    std::string text;         // shot / indices: file name
};

std::string script_name;
std::vector<Command> commands;
// Commands below this index have been carried out or are being carried out; it never goes back.
size_t next_command = 0;
long long end_time = 0;
long long now = 0;

host::MouseState mouse_state{320, 240, 0};
std::deque<int> keys;
const host::Display* display = nullptr;

[[noreturn]] void fail(int line, const std::string& message) {
    std::fprintf(stderr, "pictarn-replay: %s:%d: %s\n", script_name.c_str(), line, message.c_str());
    std::exit(2);
}

// Takes at most 12 digits, so std::stoll cannot overflow and throw. A sign passes only where
// allowed, and a sign without digits is refused.
bool whole(const std::string& s, long long& out, bool allow_negative) {
    if (s.empty()) return false;
    size_t i = 0;
    if (allow_negative && (s[0] == '-' || s[0] == '+')) i = 1;
    if (i == s.size() || s.size() - i > 12) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    out = std::stoll(s);
    return true;
}

// Waits are not stored: each one raises t, which stamps the commands after it. "wait 50", "key
// 13", "wait 20", "end" give one Key command at time 50 and an end_time of 70. As t never falls,
// the commands lie in time order, which run_due relies on.
void parse(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    long long t = 0;
    while (std::getline(in, raw)) {
        // Counted before blank lines and remarks are skipped, so messages give the line as an
        // editor shows it.
        ++line;
        // The script is opened in binary mode, so a CR LF line still has its "\r" here; left in,
        // it would become a typed character after "type".
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const size_t start = raw.find_first_not_of(" \t");
        if (start == std::string::npos || raw[start] == '#') continue;
        const std::string body = raw.substr(start);
        const size_t blank = body.find(' ');
        const std::string word = body.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : body.substr(blank + 1);
        std::vector<std::string> args;
        {
            std::istringstream a(rest);
            std::string w;
            while (a >> w) args.push_back(w);
        }
        Command c{Kind::End, t, line, {}, {}};
        if (word == "mouse") {
            if (args.size() != 3) fail(line, "mouse takes X Y B");
            long long v[3];
            for (int k = 0; k < 3; ++k)
                if (!whole(args[static_cast<size_t>(k)], v[k], k < 2)) fail(line, "mouse takes whole numbers X Y B");
            // Keeps the position within a 32-bit int before the narrowing below.
            if (v[0] < -2000000000 || v[0] > 2000000000 || v[1] < -2000000000 || v[1] > 2000000000)
                fail(line, "mouse position out of range");
            if (v[2] < 0 || v[2] > 7) fail(line, "mouse buttons must be 0 to 7");
            c.kind = Kind::Mouse;
            c.values = {int(v[0]), int(v[1]), int(v[2])};
        } else if (word == "wait") {
            long long ms;
            if (args.size() != 1 || !whole(args[0], ms, false)) fail(line, "wait takes a whole number of ms");
            t += ms;
            continue;
        } else if (word == "key") {
            if (args.empty()) fail(line, "key takes one or more codes");
            c.kind = Kind::Key;
            for (const std::string& a : args) {
                long long v;
                if (!whole(a, v, false) || v > 255) fail(line, "key codes must be 0 to 255");
                c.values.push_back(int(v));
            }
        } else if (word == "type") {
            // The text is whatever follows the first space, further spaces included. "type " with
            // nothing after it is accepted and gives a Key command without codes.
            if (blank == std::string::npos) fail(line, "type takes a text");
            c.kind = Kind::Key;
            // Through unsigned char, bytes above 127 become codes 128 to 255, not negative
            // numbers.
            for (unsigned char ch : rest) c.values.push_back(ch);
        } else if (word == "shot" || word == "indices") {
            if (args.size() != 1) fail(line, word + " takes one file name");
            c.kind = word == "shot" ? Kind::Shot : Kind::Indices;
            c.text = args[0];
        } else if (word == "end") {
            if (!args.empty()) fail(line, "end takes no argument");
            break;
        } else {
            fail(line, "unknown command '" + word + "'");
        }
        commands.push_back(std::move(c));
    }
    end_time = t;
}

bool write_png(const char* name, const uint32_t* rgb) {
    FILE* f = std::fopen(name, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Static, so that the buffer is built before setjmp and a longjmp out of libpng skips no
    // destructor.
    static std::vector<png_byte> rows(static_cast<size_t>(host::kWidth) * host::kHeight * 3);
    // libpng reports an error in the calls below by jumping back here with a nonzero value, which
    // leads into the clean-up. The null checks come first because png_jmpbuf needs a valid png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, host::kWidth, host::kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    for (size_t i = 0; i < rows.size() / 3; ++i) {
        // A pixel is 0xRRGGBB: 0x12AB34 gives the bytes 0x12, 0xAB, 0x34, the casts dropping the
        // higher bits.
        rows[3 * i] = static_cast<png_byte>(rgb[i] >> 16);
        rows[3 * i + 1] = static_cast<png_byte>(rgb[i] >> 8);
        rows[3 * i + 2] = static_cast<png_byte>(rgb[i]);
    }
    for (int y = 0; y < host::kHeight; ++y) png_write_row(png, &rows[static_cast<size_t>(y) * host::kWidth * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

bool write_ppm(const char* name, const uint32_t* rgb) {
    FILE* f = std::fopen(name, "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", host::kWidth, host::kHeight);
    for (int i = 0; i < host::kWidth * host::kHeight; ++i) {
        const unsigned char px[3] = {static_cast<unsigned char>(rgb[i] >> 16),
                                     static_cast<unsigned char>(rgb[i] >> 8), static_cast<unsigned char>(rgb[i])};
        std::fwrite(px, 1, 3, f);
    }
    const bool ok = !std::ferror(f);
    // The file is closed whatever ok says; closing flushes the last bytes, so it can fail too.
    return std::fclose(f) == 0 && ok;
}

void shot(const Command& c) {
    static std::vector<uint32_t> rgb(static_cast<size_t>(host::kWidth) * host::kHeight);
    static host::Display blank;
    const host::Display& d = display ? *display : blank;
    compositor::to_rgb(d, mouse_state.x, mouse_state.y, rgb.data());
    const std::string& n = c.text;
    // The match is case-sensitive: "a.PNG" is written as PPM. The size test keeps the subtraction
    // from wrapping on short names.
    const bool png = n.size() >= 4 && n.compare(n.size() - 4, 4, ".png") == 0;
    if (!(png ? write_png(n.c_str(), rgb.data()) : write_ppm(n.c_str(), rgb.data())))
        fail(c.line, "cannot write " + n + ": " + std::strerror(errno));
}

void indices(const Command& c) {
    FILE* f = std::fopen(c.text.c_str(), "wb");
    static host::Display blank;
    const host::Display& d = display ? *display : blank;
    // Raw bytes, one per pixel, row by row from the top: 640 x 480 = 307200 bytes with no header.
    bool ok = f && std::fwrite(d.index, 1, sizeof d.index, f) == sizeof d.index;
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) fail(c.line, "cannot write " + c.text + ": " + std::strerror(errno));
}

void carry_out(const Command& c) {
    switch (c.kind) {
        case Kind::Mouse: mouse_state = {c.values[0], c.values[1], c.values[2]}; break;
        case Kind::Key:
            for (int v : c.values) keys.push_back(v);
            break;
        case Kind::Shot: shot(c); break;
        case Kind::Indices: indices(c); break;
        default: break;
    }
}

// Stops at the first command still in the future. Commands with the same time run in script order.
void run_due() {
    while (next_command < commands.size() && commands[next_command].time <= now) carry_out(commands[next_command++]);
}

// A seam for tests of memory use: with PICTARN_REPLAY_PEAK naming a file, the run's peak
// resident memory in KiB is written there when it ends.
void note_peak() {
    const char* name = std::getenv("PICTARN_REPLAY_PEAK");
    if (!name) return;
    const long long kib = replay_process::peak_kib();
    if (kib >= 0) std::ofstream(name) << kib << "\n";
}

// Moves the clock to the end first, so that shots still outstanding are written before the process
// exits.
[[noreturn]] void finish() {
    now = end_time;
    run_due();
    std::printf("%lld end\n", end_time);
    std::fflush(stdout);
    std::exit(0);
}

// Reaching end_time exactly does not end the run; only a step beyond it does, and then this does
// not return. Commands inside a long step are carried out together, in order, once the clock has
// moved.
void advance(long long ms) {
    if (now + ms > end_time) finish();
    now += ms;
    run_due();
}

// The fault seam of the file layer and of screen blocks, armed from the environment so
// that tests can make a save or an allocation fail: PICTARN_REPLAY_FAULTS="write=2,alloc=1".
void arm_faults() {
    const char* armed = std::getenv("PICTARN_REPLAY_FAULTS");
    if (!armed) return;
    std::istringstream in(armed);
    std::string item;
    while (std::getline(in, item, ',')) {
        const size_t eq = item.find('=');
        // An item without "=" is skipped, as is an unknown name further down.
        if (eq == std::string::npos) continue;
        const std::string name = item.substr(0, eq);
        const int n = std::atoi(item.c_str() + eq + 1);
        if (name == "create") host::faults.create = n;
        else if (name == "write") host::faults.write = n;
        else if (name == "close") host::faults.close = n;
        else if (name == "replace") host::faults.replace = n;
        else if (name == "alloc") host::faults.alloc = n;
    }
}

}  // namespace

namespace host {

void attach(const Display* d) { display = d; }

// Each query costs 1 ms, which lets a loop that only polls the mouse reach later commands. The
// state is copied before the clock moves: with now at 5 and a mouse command at 6, this query gives
// the old state and the next one the new.
MouseState mouse() {
    run_due();
    const MouseState s = mouse_state;
    advance(1);
    return s;
}

// Takes no virtual time, so a loop around it needs a mouse query or a delay for the script to move
// on.
bool key_waiting() {
    run_due();
    return !keys.empty();
}

// With no key queued, the clock jumps to the next Key command. With now at 40, a mouse command at
// 60 and a key at 100, it advances by 60 and carries out both. This is a loop because a Key
// command may hold no codes.
int read_key() {
    run_due();
    while (keys.empty()) {
        size_t j = next_command;
        while (j < commands.size() && commands[j].kind != Kind::Key) ++j;
        if (j == commands.size()) finish();
        advance(commands[j].time - now);
    }
    const int k = keys.front();
    keys.pop_front();
    return k;
}

void tone(int freq) { std::printf("%lld sound %d\n", now, freq); }
void tone_off() { std::printf("%lld nosound\n", now); }

bool close_requested() { return false; }

// A negative wait counts as 0, since the clock must not run backwards.
void delay(int ms) { advance(ms < 0 ? 0 : ms); }

void pointer_shape(int hot_x, int hot_y, const uint16_t words[32]) {
    std::printf("%lld cursor %d %d", now, hot_x, hot_y);
    for (int i = 0; i < 32; ++i) std::printf(" %04x", words[i]);
    std::printf("\n");
}

// Script commands later than now are dropped, unlike in finish.
void exit(int status) {
    std::printf("%lld exit %d\n", now, status);
    std::fflush(stdout);
    std::exit(status);
}

}  // namespace host

int main(int argc, char** argv) {
    replay_process::plain_byte_output();
    const int answered = replay_options::answer(argc, argv, script_name);
    // A result of 0 or more is the exit status, and no script is run.
    if (answered >= 0) return answered;
    std::ifstream in(script_name, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "pictarn-replay: cannot read %s: %s\n", script_name.c_str(), std::strerror(errno));
        return 2;
    }
    std::stringstream all;
    all << in.rdbuf();
    parse(all.str());
    arm_faults();
    // Registered before the editor starts, because finish, fail and host::exit leave through
    // std::exit and never return to main.
    std::atexit(note_peak);
    return pictarn_main();
}
