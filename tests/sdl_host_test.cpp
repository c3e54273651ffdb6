// The SDL window host driven through SDL's own event queue, on SDL's off-screen video
// driver and its file-writing audio driver, so that it runs without a display or a sound
// card: the mouse as the editor polls it, key codes, frames, waiting while idle, and the
// speaker's timing and its device.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"
#include "host/idle_watch.h"
#include "host/sdl/sdl_host.h"

namespace {

const std::string kAudioFile = "sdl_host_test_audio.raw";

host::Display display;  // what the host shows

class SdlHost : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", kAudioFile.c_str(), 1);
        std::string error;
        ASSERT_TRUE(sdl_host::start(error)) << error;
        host::attach(&display);
    }
    void TearDown() override { SDL_Quit(); }
};

void push(const SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&e)), 1); }

void move_to(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
}

void button(bool down, int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = which;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    push(e);
}

void key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    push(e);
}

void text(const char* t) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, t, sizeof e.text.text);
    push(e);
}

// An event the host takes and does nothing with but note that something happened.
void nudge() {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    push(e);
}

// The editor's poll: x from one query, y and the buttons from the next; `between` more
// queries in between stand for a pass whose other work asks for the mouse too. With
// `nudged`, an event before each query keeps the host from waiting for one.
host::MouseState poll(int between, bool nudged = false) {
    auto query = [&] {
        if (nudged) nudge();
        return host::mouse();
    };
    const host::MouseState first = query();
    for (int i = 0; i < between; ++i) query();
    host::MouseState last = query();
    last.x = first.x;
    return last;
}

// Polls until the answer has stayed the same for 100 ms, time that passes as the host
// goes on answering; every distinct answer in order.
std::vector<host::MouseState> polls_until_quiet(int between = 0) {
    std::vector<host::MouseState> seen;
    Uint64 since = SDL_GetTicks64();
    while (SDL_GetTicks64() - since < 100) {
        const host::MouseState m = poll(between, true);
        if (seen.empty() || m.x != seen.back().x || m.y != seen.back().y || m.buttons != seen.back().buttons) {
            seen.push_back(m);
            since = SDL_GetTicks64();
        }
    }
    return seen;
}

// The answers of whole states: a poll that straddles a move takes x from the place before
// and y from the place after, as it would on any machine; those are left out.
std::vector<host::MouseState> whole(std::vector<host::MouseState> v, std::vector<std::pair<int, int>> places) {
    std::erase_if(v, [&](const host::MouseState& m) {
        return std::find(places.begin(), places.end(), std::pair{m.x, m.y}) == places.end();
    });
    return v;
}

std::string text_of(const std::vector<host::MouseState>& v) {
    std::string s;
    for (const host::MouseState& m : v)
        s += std::to_string(m.x) + "," + std::to_string(m.y) + ":" + std::to_string(m.buttons) + " ";
    return s;
}

}  // namespace

// The window starts at scale 1 on the off-screen display; this test makes it 1500 x 1000,
// where the picture stands at scale 2 with its corner at (110, 20).
TEST(SdlHostMouse, WindowPixelsMapToThePictureThroughScaleAndBars) {
    SDL_Window* w = SDL_GetWindowFromID(1);
    ASSERT_NE(w, nullptr);
    SDL_SetWindowSize(w, 1500, 1000);
    polls_until_quiet();
    move_to(131, 31);
    EXPECT_EQ(text_of(polls_until_quiet()), "10,5:0 ");
    move_to(50, 9);  // in the bars: beyond the picture's edge, rounded down
    EXPECT_EQ(text_of(polls_until_quiet()), "-30,-6:0 ");
    move_to(1499, 999);
    EXPECT_EQ(text_of(polls_until_quiet()), "694,489:0 ");
    SDL_SetWindowSize(w, 640, 480);
    polls_until_quiet();
}

TEST(SdlHostMouse, EveryClickIsSeenHeldByAWholePoll) {
    // Three taps and a right click, all over before the editor looks.
    move_to(100, 100);
    for (int i = 0; i < 3; ++i) {
        button(true, 100, 100);
        button(false, 100, 100);
    }
    move_to(200, 50);
    button(true, 200, 50, SDL_BUTTON_RIGHT);
    button(false, 200, 50, SDL_BUTTON_RIGHT);
    button(true, 200, 50, SDL_BUTTON_MIDDLE);
    button(false, 200, 50, SDL_BUTTON_MIDDLE);
    EXPECT_EQ(text_of(whole(polls_until_quiet(), {{100, 100}, {200, 50}})),
              "100,100:0 100,100:1 100,100:0 100,100:1 100,100:0 100,100:1 100,100:0 "
              "200,50:0 200,50:2 200,50:0 200,50:4 200,50:0 ");
    // Also when each look at the mouse takes many queries.
    button(true, 200, 50);
    button(false, 200, 50);
    EXPECT_EQ(text_of(polls_until_quiet(8)), "200,50:1 200,50:0 ");
}

TEST(SdlHostMouse, TheEndOfADragIsSeenHeldWhereItEnded) {
    move_to(10, 10);
    button(true, 10, 10);
    for (int x = 20; x <= 100; x += 10) move_to(x, 10);
    button(false, 100, 10);
    // The motion in between may be coalesced; the press, the held end and the release not.
    const std::vector<host::MouseState> seen = whole(polls_until_quiet(), {{10, 10}, {100, 10}});
    ASSERT_GE(seen.size(), 4u) << text_of(seen);
    EXPECT_EQ(text_of({seen[0], seen[1]}), "10,10:0 10,10:1 ") << text_of(seen);
    EXPECT_EQ(text_of({seen[seen.size() - 2], seen.back()}), "100,10:1 100,10:0 ") << text_of(seen);
}

// Runs `act` on another thread after `ms` milliseconds, then nudges the host every 20 ms
// until the test is done with it, so that a test of a wait that fails ends all the same.
class Later {
public:
    template <typename Act>
    Later(int ms, Act act)
        : thread_([this, ms, act] {
              std::this_thread::sleep_for(std::chrono::milliseconds(ms));
              done_ = true;
              act();
              while (!finished_) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
                  nudge();
              }
          }) {}
    ~Later() {
        finished_ = true;
        thread_.join();
    }
    bool done() const { return done_; }

private:
    std::atomic<bool> done_{false}, finished_{false};
    std::thread thread_;
};

// An editor that has nothing to do asks again and again with nothing new for it: after a
// few such queries the host waits for the next event instead of answering at once, here
// a move that another thread makes a while later.
TEST(SdlHostIdle, QueriesOfAnIdleEditorWaitForTheNextEvent) {
    move_to(20, 30);
    polls_until_quiet();
    int queries = 0;
    host::MouseState m{};
    {
        Later mover(300, [] { move_to(50, 60); });
        const Uint64 start = SDL_GetTicks64();
        do {
            m = host::mouse();
            ++queries;
        } while (!(m.x == 50 && m.y == 60) && SDL_GetTicks64() - start < 2000);
        EXPECT_TRUE(mover.done()) << "the move seen before it was made";
    }
    EXPECT_EQ(text_of({m}), "50,60:0 ");
    // The queries that found nothing new, the last of them waiting until the move came.
    EXPECT_LE(queries, IdleWatch::kIdleQueries + 1);
}

// A click made and over while the host waits is taken from the wait: the poll that waited
// sees the press, and the release follows, each once.
TEST(SdlHostIdle, AClickWhileTheHostWaitsIsSeenByThePollThatWaited) {
    move_to(100, 100);
    polls_until_quiet();
    std::vector<host::MouseState> seen;
    {
        Later clicker(200, [] {
            button(true, 100, 100);
            button(false, 100, 100);
        });
        const Uint64 start = SDL_GetTicks64();
        do seen.push_back(poll(0));
        while (seen.back().buttons == 0 && SDL_GetTicks64() - start < 2000);
    }
    // Two polls of two queries each find nothing new, and the last query waits.
    EXPECT_LE(seen.size(), static_cast<size_t>(IdleWatch::kIdleQueries / 2)) << text_of(seen);
    EXPECT_EQ(text_of({seen.back()}), "100,100:1 ");
    EXPECT_EQ(text_of(polls_until_quiet()), "100,100:1 100,100:0 ");
}

namespace {

// The colour that the window shows at the picture's pixel (x, y), as 0xRRGGBB.
uint32_t shown_at(int x, int y) {
    SDL_Renderer* r = SDL_GetRenderer(SDL_GetWindowFromID(1));
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    const int scale = std::max(1, std::min(w / host::kWidth, h / host::kHeight));
    const SDL_Rect at{(w - host::kWidth * scale) / 2 + x * scale, (h - host::kHeight * scale) / 2 + y * scale, 1, 1};
    uint32_t v = 0;
    EXPECT_EQ(SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_RGB888, &v, sizeof v), 0) << SDL_GetError();
    return v & 0xFFFFFF;
}

}  // namespace

// Each change of the picture is on the screen once the editor next asks for the mouse,
// however soon one follows the other: no frame waits for a timer. A frame that draws only
// what changed leaves what the frames before it showed.
TEST(SdlHostFrames, AChangedPictureIsShownByTheNextQuery) {
    const uint8_t white[3] = {63, 63, 63}, red[3] = {42, 0, 0};
    std::copy(white, white + 3, display.level[15]);
    std::copy(red, red + 3, display.level[4]);
    const struct {
        int x, y;
        uint8_t index;
        uint32_t rgb;
    } changes[] = {{300, 200, 15, 0xFFFFFF}, {300, 200, 4, 0xAA0000}, {0, 0, 15, 0xFFFFFF},
                   {639, 479, 4, 0xAA0000}, {300, 200, 0, 0x000000}, {301, 200, 15, 0xFFFFFF}};
    for (const auto& c : changes) {
        display.index[c.y][c.x] = c.index;
        ++display.version;
        host::mouse();
        EXPECT_EQ(shown_at(c.x, c.y), c.rgb) << c.x << "," << c.y << ": index " << int(c.index);
    }
    EXPECT_EQ(shown_at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(shown_at(639, 479), 0xAA0000u);
    EXPECT_EQ(shown_at(300, 200), 0x000000u);
    EXPECT_EQ(shown_at(301, 201), 0x000000u);
}

TEST(SdlHostKeyboard, KeysComeAsTheEditorsCodes) {
    text("aZ ~");
    text("\xc3\xa9");  // a character beyond ASCII is dropped
    key(SDLK_RETURN);
    key(SDLK_KP_ENTER);
    key(SDLK_BACKSPACE);
    key(SDLK_ESCAPE);
    key(SDLK_TAB);
    const SDL_Keycode extended[] = {SDLK_UP,     SDLK_DOWN,     SDLK_LEFT,   SDLK_RIGHT,  SDLK_HOME, SDLK_END,
                                    SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_INSERT, SDLK_DELETE, SDLK_F1,   SDLK_F10,
                                    SDLK_F11,    SDLK_F12};
    for (SDL_Keycode k : extended) key(k);
    key(SDLK_KP_8);             // Num Lock off: the arrow
    key(SDLK_KP_8, KMOD_NUM);   // Num Lock on: only its text
    text("8");
    key(SDLK_a, KMOD_LCTRL);    // Ctrl + letter, and the letter's text dropped
    text("a");
    key(SDLK_z, KMOD_RCTRL | KMOD_SHIFT);
    key(SDLK_b);                // a plain letter comes from its text
    text("b");
    std::vector<int> codes;
    while (host::key_waiting()) codes.push_back(host::read_key());
    const std::vector<int> expected = {'a', 'Z', ' ', '~', 13, 13, 8, 27, 9,  0, 72, 0, 80, 0, 75, 0,   77,
                                       0,   71,  0,   79,  0,  73, 0, 81, 0,  82, 0, 83, 0, 59, 0, 68, 0,
                                       133, 0,   134, 0,   72, '8', 1, 26, 'b'};
    EXPECT_EQ(codes, expected);
}

namespace {

// Lets an idle editor ask for the mouse for two seconds, a nudge at their end waking the
// host from the wait it is then in.
void idle_for_two_seconds() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::thread nudger([&] {
        std::this_thread::sleep_until(end);
        nudge();
    });
    while (std::chrono::steady_clock::now() < end) host::mouse();
    nudger.join();
}

}  // namespace

// A silent program keeps no audio device open, since its thread would wake for every
// buffer: the first tone opens it, and a second of silence after the last tone closes it,
// also while the editor is idle and the host waits for events.
TEST(SdlHostSpeaker, TheDeviceIsOpenOnlyWhileTheSpeakerSoundsAndASecondAfter) {
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "a device before any tone";
    for (int round = 0; round < 2; ++round) {
        host::tone(440);
        EXPECT_TRUE(sdl_host::audio_is_open()) << round;
        host::delay(50);
        host::tone_off();
        host::delay(300);
        EXPECT_TRUE(sdl_host::audio_is_open()) << "closed in the first second of silence, round " << round;
        idle_for_two_seconds();
        EXPECT_FALSE(sdl_host::audio_is_open()) << "the host did not wake for the device's rest, round " << round;
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << round;
    }
}

// A 300 Hz beep of 500 ms and a tone moved from 600 to 450 Hz, as the file-writing audio
// driver records them: the frequencies, and the durations of the tones and of the pause
// between them as they passed in real time.
TEST(SdlHostSpeaker, TonesLastAsLongAsTheyWereAskedFor) {
    std::vector<double> at;  // real time of each change, ms
    auto stamp = [&] { at.push_back(SDL_GetPerformanceCounter() * 1000.0 / SDL_GetPerformanceFrequency()); };
    host::delay(100);
    host::tone(300);
    stamp();
    host::delay(500);
    host::tone_off();
    stamp();
    host::delay(300);
    host::tone(600);
    stamp();
    host::delay(100);
    host::tone(450);
    host::delay(150);
    host::tone_off();
    stamp();
    host::delay(100);
    sdl_host::audio_close();

    FILE* f = std::fopen(kAudioFile.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<int16_t> s;
    int16_t v;
    while (std::fread(&v, sizeof v, 1, f) == 1) s.push_back(v);
    std::fclose(f);
    std::remove(kAudioFile.c_str());

    // Stretches of sound, with the rising edges in each.
    struct Stretch {
        size_t begin, end;
        std::vector<size_t> rises;
    };
    std::vector<Stretch> found;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == 0) continue;
        if (found.empty() || i > found.back().end + 100) found.push_back({i, i, {}});
        found.back().end = i + 1;
        if (i > 0 && s[i] > 0 && s[i - 1] <= 0) found.back().rises.push_back(i);
    }
    ASSERT_EQ(found.size(), 2u);
    const double rate = 44100;
    auto ms = [&](size_t n) { return n * 1000.0 / rate; };
    auto hz = [&](const Stretch& st, size_t from, size_t to) {
        size_t first = 0, last = 0, n = 0;
        for (size_t r : st.rises)
            if (r >= from && r < to) {
                if (n++ == 0) first = r;
                last = r;
            }
        return n < 2 ? 0.0 : (n - 1) * rate / static_cast<double>(last - first);
    };
    const Stretch& beep = found[0];
    EXPECT_NEAR(ms(beep.end - beep.begin), at[1] - at[0], 2);
    EXPECT_NEAR(hz(beep, beep.begin, beep.end), 300, 0.5);
    for (int16_t x : std::vector<int16_t>(s.begin() + beep.begin, s.begin() + beep.end))
        ASSERT_TRUE(x == 6553 || x == -6553) << x;
    const Stretch& moved = found[1];
    EXPECT_NEAR(ms(moved.begin - beep.end), at[2] - at[1], 2);
    EXPECT_NEAR(ms(moved.end - moved.begin), at[3] - at[2], 2);
    const size_t switch_at = moved.begin + static_cast<size_t>(0.1 * rate);
    EXPECT_NEAR(hz(moved, moved.begin, switch_at - 200), 600, 1);
    EXPECT_NEAR(hz(moved, switch_at + 200, moved.end), 450, 1);
    // The moved tone keeps its phase: no half wave at the switch shorter than 600 Hz's.
    size_t run = 0, shortest = s.size();
    for (size_t i = moved.begin + 1; i < moved.end; ++i) {
        ++run;
        if (s[i] != s[i - 1]) {
            shortest = std::min(shortest, run);
            run = 0;
        }
    }
    EXPECT_GE(shortest, static_cast<size_t>(rate / 600 / 2) - 1);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new SdlHost);
    return RUN_ALL_TESTS();
}
