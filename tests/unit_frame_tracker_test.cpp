// When a window or a page needs a new frame: only when what it would show differs from
// the presented one, whatever the display's version says, and with the pointer where the
// mouse is within the driver's range.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "host/frame_tracker.h"

namespace {

using Due = FrameTracker::Due;

// Each test starts from a display that is attached and already presented with the mouse at (100,
// 100), so nothing is due until the test changes something. The tracker sees later writes through
// d(), so the display has to stay alive for as long as the tracker is asked about it.
struct Fixture {
    std::unique_ptr<host::Display> display = std::make_unique<host::Display>();
    FrameTracker frames;
    host::MouseState mouse{100, 100, 0};

    Fixture() {
        // Set before the frame is presented, so that the visible pointer belongs to the baseline;
        // set afterwards, it would itself count as a change in each test.
        display->pointer.shown = true;
        frames.attach(display.get());
        frames.presented(mouse);
    }
    host::Display& d() { return *display; }
};

TEST(FrameTracker, AFrameIsDueWhenWhatItShowsDiffers) {
    struct Case {
        const char* what;
        void (*change)(host::Display&);
        Due due;
    };
    const Case cases[] = {
        {"nothing drawn", [](host::Display&) {}, Due::kNone},
        {"the same drawn again", [](host::Display& d) { d.index[5][5] = 0; }, Due::kNone},
        {"a pixel", [](host::Display& d) { d.index[479][639] = 3; }, Due::kPicture},
        {"a pixel drawn and put back", [](host::Display& d) {
             d.index[7][7] = 9;
             d.index[7][7] = 0;
         }, Due::kNone},
        {"a palette level", [](host::Display& d) { d.level[4][0] = 42; }, Due::kPicture},
        {"the pointer hidden", [](host::Display& d) { d.pointer.shown = false; }, Due::kPicture},
        {"the pointer's shape", [](host::Display& d) { d.pointer.cursor_mask[15] = 1; }, Due::kPicture},
        {"the pointer's hot spot", [](host::Display& d) { d.pointer.hot_x = 5; }, Due::kPicture},
        {"the driver's range", [](host::Display& d) { d.pointer.max_y = 300; }, Due::kPicture},
        // The pointer is drawn where the mouse is, not where the last query saw it.
        {"the driver's last query elsewhere", [](host::Display& d) { d.pointer.x = 7; }, Due::kNone},
    };
    for (const Case& c : cases) {
        Fixture f;
        c.change(f.d());
        // The version goes up in each case, even where nothing was drawn, so the kNone answers
        // show that content is compared and a new version alone asks for no frame.
        ++f.d().version;
        EXPECT_EQ(f.frames.due(f.mouse), c.due) << c.what;
        // Asked again, with nothing changed in between, the answer stands.
        EXPECT_EQ(f.frames.due(f.mouse), c.due) << c.what << ", asked again";
        // Presenting makes the current state the new baseline, so the same change is not due a
        // second time.
        f.frames.presented(f.mouse);
        EXPECT_EQ(f.frames.due(f.mouse), Due::kNone) << c.what << ", presented";
    }
}

// The pixel goes from 0 to 12 and back to 0 with the version raised twice. The first due() must
// not take the 12 as shown, since the comparison is with the last presented frame and not with the
// last one asked about.
TEST(FrameTracker, AChangeUndoneBeforeItWasPresentedNeedsNoFrame) {
    Fixture f;
    f.d().index[10][10] = 12;
    ++f.d().version;
    ASSERT_EQ(f.frames.due(f.mouse), Due::kPicture);
    f.d().index[10][10] = 0;
    ++f.d().version;
    EXPECT_EQ(f.frames.due(f.mouse), Due::kNone);
}

TEST(FrameTracker, ThePointerStandsWhereTheMouseIsWithinTheDriversRange) {
    Fixture f;
    // The mouse at 100 is inside the new range, so the pointer stays put, yet the change of range
    // alone makes the picture due. Presenting it clears that, and the answers below depend on the
    // mouse only.
    f.d().pointer.max_x = 319;
    ++f.d().version;
    ASSERT_EQ(f.frames.due(f.mouse), Due::kPicture);
    f.frames.presented(f.mouse);
    EXPECT_EQ(f.frames.due({101, 100, 0}), Due::kPointer);
    EXPECT_EQ(f.frames.due({100, 100, 1}), Due::kNone) << "buttons do not show";
    // Each coordinate is clamped by itself: 500 comes down to 319 and -20 up to 0.
    const FrameTracker::Place beyond = f.frames.pointer_at({500, -20, 0});
    EXPECT_EQ(beyond.x, 319);
    EXPECT_EQ(beyond.y, 0);
    f.frames.presented({500, -20, 0});
    // Both (500, -20) and (600, -40) clamp to (319, 0), so the pointer would be drawn where it
    // already is.
    EXPECT_EQ(f.frames.due({600, -40, 0}), Due::kNone) << "the same place at the range's corner";
    f.d().pointer.shown = false;
    ++f.d().version;
    f.frames.presented({600, -40, 0});
    // From (319, 0) to (10, 10) would be a move if the pointer were shown.
    EXPECT_EQ(f.frames.due({10, 10, 0}), Due::kNone) << "a hidden pointer does not move";
}

std::string text_of(const FrameTracker::Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

TEST(FrameTracker, TheChangedPartHoldsEveryPixelThatDiffersAndThePointerWhereItWasAndGoes) {
    struct Case {
        const char* what;
        void (*change)(host::Display&, host::MouseState&);
        const char* part;
    };
    // Parts are one bounding rectangle, cut at the screen's edge. Pointer squares are 16 x 16:
    // moving to (110, 95) joins x 100..115 with 110..125 and y 100..115 with 95..110, giving
    // 26x21. At (630, 470) the union ends at 639 and 479, giving 540x380.
    const Case cases[] = {
        {"nothing", [](host::Display&, host::MouseState&) {}, "0,0 0x0"},
        {"a pixel", [](host::Display& d, host::MouseState&) { d.index[470][20] = 3; }, "20,470 1x1"},
        {"two pixels", [](host::Display& d, host::MouseState&) {
             // The index is row first, so these are (600, 10) and (5, 300): x 5..600 is 596 wide
             // and y 10..300 is 291 high.
             d.index[10][600] = 3;
             d.index[300][5] = 1;
         }, "5,10 596x291"},
        {"a palette level", [](host::Display& d, host::MouseState&) { d.level[0][2] = 1; }, "0,0 640x480"},
        // The pointer stands at (100, 100) with its hot spot at (0, 0) of its square.
        {"the pointer moved", [](host::Display&, host::MouseState& m) { m.x = 110, m.y = 95; }, "100,95 26x21"},
        {"the pointer moved off the edge", [](host::Display&, host::MouseState& m) { m.x = 630, m.y = 470; },
         "100,100 540x380"},
        {"the pointer hidden", [](host::Display& d, host::MouseState&) { d.pointer.shown = false; },
         "100,100 16x16"},
        {"the pointer's hot spot", [](host::Display& d, host::MouseState&) { d.pointer.hot_x = 4; },
         "96,100 20x16"},
    };
    for (const Case& c : cases) {
        Fixture f;
        // A copy, so that f.mouse keeps the presented position while the case moves this one.
        host::MouseState m = f.mouse;
        c.change(f.d(), m);
        ++f.d().version;
        EXPECT_EQ(text_of(f.frames.changed(m)), c.part) << c.what;
    }
    Fixture f;
    // Nothing differs here, but after invalidate() the presented frame no longer counts and the
    // whole screen is returned.
    f.frames.invalidate();
    EXPECT_EQ(text_of(f.frames.changed(f.mouse)), "0,0 640x480") << "a stale frame";
}

TEST(FrameTracker, NothingIsDueBeforeADisplayAndAllOfItAfterwards) {
    auto display = std::make_unique<host::Display>();
    FrameTracker frames;
    EXPECT_EQ(frames.due({0, 0, 0}), Due::kNone);
    frames.attach(display.get());
    EXPECT_EQ(frames.due({0, 0, 0}), Due::kPicture) << "a black picture is still a first frame";
    frames.presented({0, 0, 0});
    EXPECT_EQ(frames.due({0, 0, 0}), Due::kNone);
    frames.invalidate();
    EXPECT_EQ(frames.due({0, 0, 0}), Due::kPicture) << "the window must be drawn again";
}

}  // namespace
