// When a window or a page needs a new frame: only when what it would show differs from
// the presented one, whatever the display's version says, and with the pointer where the
// mouse is within the driver's range.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "host/frame_tracker.h"

namespace {

using Due = FrameTracker::Due;

struct Fixture {
    std::unique_ptr<host::Display> display = std::make_unique<host::Display>();
    FrameTracker frames;
    host::MouseState mouse{100, 100, 0};

    Fixture() {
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
        ++f.d().version;
        EXPECT_EQ(f.frames.due(f.mouse), c.due) << c.what;
        // Asked again, with nothing changed in between, the answer stands.
        EXPECT_EQ(f.frames.due(f.mouse), c.due) << c.what << ", asked again";
        f.frames.presented(f.mouse);
        EXPECT_EQ(f.frames.due(f.mouse), Due::kNone) << c.what << ", presented";
    }
}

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
    f.d().pointer.max_x = 319;
    ++f.d().version;
    ASSERT_EQ(f.frames.due(f.mouse), Due::kPicture);
    f.frames.presented(f.mouse);
    EXPECT_EQ(f.frames.due({101, 100, 0}), Due::kPointer);
    EXPECT_EQ(f.frames.due({100, 100, 1}), Due::kNone) << "buttons do not show";
    const FrameTracker::Place beyond = f.frames.pointer_at({500, -20, 0});
    EXPECT_EQ(beyond.x, 319);
    EXPECT_EQ(beyond.y, 0);
    f.frames.presented({500, -20, 0});
    EXPECT_EQ(f.frames.due({600, -40, 0}), Due::kNone) << "the same place at the range's corner";
    f.d().pointer.shown = false;
    ++f.d().version;
    f.frames.presented({600, -40, 0});
    EXPECT_EQ(f.frames.due({10, 10, 0}), Due::kNone) << "a hidden pointer does not move";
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
