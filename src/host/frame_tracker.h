// What a window or a page has presented, and whether a new frame is due. Shared by the
// hosts that present frames of their own (the window and the web page).
//
// The editor redraws parts of the screen on every pass of its loops, mostly with what was
// there already (the status line and the preview while the pointer rests on the grid), and
// every drawing call moves the display's version on: a frame is due only when what it
// would show differs from the presented one. The pointer stands where the physical mouse
// is, limited to the driver's range, since the driver follows the mouse even while the
// editor does not ask where it is.
#pragma once

#include <cstdint>
#include <memory>

#include "host/host.h"

class FrameTracker {
public:
    enum class Due {
        kNone,     // the presented frame shows it all
        kPointer,  // only the pointer would stand elsewhere
        kPicture,  // the picture, the palette or the pointer's shape changed, or the window
                   // must be drawn again
    };

    struct Place {
        int x, y;
    };

    // A rectangle of the picture, in its pixels; empty when w or h is 0.
    struct Rect {
        int x, y, w, h;
    };

    FrameTracker();
    ~FrameTracker();
    FrameTracker(const FrameTracker&) = delete;
    FrameTracker& operator=(const FrameTracker&) = delete;

    // The display to show; nothing is due before it is attached, everything after.
    void attach(const host::Display* display);
    const host::Display* display() const { return display_; }

    // The next frame is due whatever it shows: the window was resized or uncovered.
    void invalidate() { stale_ = true; }
    // Whether the next frame must draw everything: nothing presented since the display was
    // attached or the window invalidated.
    bool stale() const { return stale_; }

    // Where the pointer's hot spot stands in a frame shown while the mouse is at `mouse`.
    Place pointer_at(const host::MouseState& mouse) const;

    // Whether a frame shown now, with the mouse at `mouse`, would differ from the presented one.
    Due due(const host::MouseState& mouse);

    // The part of the picture that a frame shown now, with the mouse at `mouse`, would
    // change: the smallest rectangle that holds every pixel differing from the presented
    // frame, the pointer's square where it was and where it goes included. The whole
    // picture when the frame is stale or the palette changed.
    Rect changed(const host::MouseState& mouse) const;

    // A frame of the display as it stands, with the mouse at `mouse`, has been presented.
    void presented(const host::MouseState& mouse);

private:
    bool looks_as_presented() const;

    const host::Display* display_ = nullptr;
    std::unique_ptr<host::Display> shown_;  // what the presented frame showed
    uint64_t shown_version_ = 0;            // a version known to look like the presented frame
    uint64_t differing_version_ = 0;        // a version known to look different from it
    Place shown_pointer_{-1, -1};           // the pointer's place in the presented frame
    bool stale_ = true;
};
