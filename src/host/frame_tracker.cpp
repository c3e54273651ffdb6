/*
 * Decides whether a new frame is needed and which rectangle of it differs from the last one. It
 * keeps a full copy of the presented display together with its version and pointer place. A host
 * asks due, may ask changed for the area to redraw, and calls presented once the frame is out,
 * which makes that frame the new basis for comparison.
 */
#include "host/frame_tracker.h"

#include <algorithm>
#include <cstring>

#include "host/compositor.h"

FrameTracker::FrameTracker() : shown_(std::make_unique<host::Display>()) {}
FrameTracker::~FrameTracker() = default;

void FrameTracker::attach(const host::Display* display) {
    // Only the pointer is kept, so the display must outlive its use here; the stale mark forces a
    // full picture next.
    display_ = display;
    stale_ = true;
}

FrameTracker::Place FrameTracker::pointer_at(const host::MouseState& mouse) const {
    Place p{mouse.x, mouse.y};
    // Uses the compositor's own limit, so mouse travel outside the range, say from 700 to 800 with
    // a maximum of 639, counts as no movement.
    if (display_) compositor::limit(display_->pointer, p.x, p.y);
    return p;
}

// Everything but the pointer's position (which follows the mouse) is as in the presented frame.
bool FrameTracker::looks_as_presented() const {
    const host::Display& d = *display_;
    const host::Pointer& p = d.pointer;
    const host::Pointer& q = shown_->pointer;
    return p.shown == q.shown && p.hot_x == q.hot_x && p.hot_y == q.hot_y && p.min_x == q.min_x &&
           p.max_x == q.max_x && p.min_y == q.min_y && p.max_y == q.max_y &&
           std::memcmp(p.screen_mask, q.screen_mask, sizeof p.screen_mask) == 0 &&
           std::memcmp(p.cursor_mask, q.cursor_mask, sizeof p.cursor_mask) == 0 &&
           std::memcmp(d.level, shown_->level, sizeof d.level) == 0 &&
           std::memcmp(d.index, shown_->index, sizeof d.index) == 0;
}

FrameTracker::Due FrameTracker::due(const host::MouseState& mouse) {
    if (!display_) return Due::kNone;
    if (stale_) return Due::kPicture;
    if (display_->version != shown_version_) {
        // This version was already compared and found different; answering at once spares the full
        // comparison on each call until the frame is presented.
        if (display_->version == differing_version_) return Due::kPicture;
        if (!looks_as_presented()) {
            differing_version_ = display_->version;
            return Due::kPicture;
        }
        // The version moved but the content did not, so it is taken as presented and not compared
        // again.
        shown_version_ = display_->version;
    }
    if (!display_->pointer.shown) return Due::kNone;
    const Place p = pointer_at(mouse);
    return p.x != shown_pointer_.x || p.y != shown_pointer_.y ? Due::kPointer : Due::kNone;
}

FrameTracker::Rect FrameTracker::changed(const host::MouseState& mouse) const {
    const Rect whole{0, 0, host::kWidth, host::kHeight};
    // A palette change can recolour pixels whose indices are unchanged, so the index comparison
    // below would miss them.
    if (!display_ || stale_ || std::memcmp(display_->level, shown_->level, sizeof shown_->level) != 0) return whole;
    // The box starts inside out: the first add sets all four edges, and x1 still at -1 means
    // nothing was added.
    int x0 = host::kWidth, y0 = host::kHeight, x1 = -1, y1 = -1;
    auto add = [&](int left, int top, int right, int bottom) {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, host::kWidth - 1);
        bottom = std::min(bottom, host::kHeight - 1);
        if (left > right || top > bottom) return;
        x0 = std::min(x0, left);
        y0 = std::min(y0, top);
        x1 = std::max(x1, right);
        y1 = std::max(y1, bottom);
    };
    for (int y = 0; y < host::kHeight; ++y) {
        const uint8_t* now = display_->index[y];
        const uint8_t* was = shown_->index[y];
        if (std::memcmp(now, was, host::kWidth) == 0) continue;
        // The row is known to differ, so both scans stop without a bounds check.
        int first = 0, last = host::kWidth - 1;
        while (now[first] == was[first]) ++first;
        while (now[last] == was[last]) --last;
        add(first, y, last, y);
    }
    const host::Pointer& p = display_->pointer;
    const host::Pointer& q = shown_->pointer;
    const Place at = pointer_at(mouse);
    const bool same = p.shown == q.shown && at.x == shown_pointer_.x && at.y == shown_pointer_.y &&
                      p.hot_x == q.hot_x && p.hot_y == q.hot_y &&
                      std::memcmp(p.screen_mask, q.screen_mask, sizeof p.screen_mask) == 0 &&
                      std::memcmp(p.cursor_mask, q.cursor_mask, sizeof p.cursor_mask) == 0;
    if (!same) {
        // The old square must be redrawn to uncover the picture, the new one to show the pointer.
        // A move from x 100 to 105 with hot spot 0 spans 100 to 120, a width of 21.
        if (q.shown) add(shown_pointer_.x - q.hot_x, shown_pointer_.y - q.hot_y, shown_pointer_.x - q.hot_x + 15,
                         shown_pointer_.y - q.hot_y + 15);
        if (p.shown) add(at.x - p.hot_x, at.y - p.hot_y, at.x - p.hot_x + 15, at.y - p.hot_y + 15);
    }
    if (x1 < 0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Pass the mouse state the frame was drawn with; another one would make due compare against a
// place where the pointer was not shown.
void FrameTracker::presented(const host::MouseState& mouse) {
    if (!display_) return;
    *shown_ = *display_;
    shown_version_ = display_->version;
    shown_pointer_ = pointer_at(mouse);
    stale_ = false;
}
