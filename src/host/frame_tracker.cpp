#include "host/frame_tracker.h"

#include <cstring>

#include "host/compositor.h"

FrameTracker::FrameTracker() : shown_(std::make_unique<host::Display>()) {}
FrameTracker::~FrameTracker() = default;

void FrameTracker::attach(const host::Display* display) {
    display_ = display;
    stale_ = true;
}

FrameTracker::Place FrameTracker::pointer_at(const host::MouseState& mouse) const {
    Place p{mouse.x, mouse.y};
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
        if (display_->version == differing_version_) return Due::kPicture;
        if (!looks_as_presented()) {
            differing_version_ = display_->version;
            return Due::kPicture;
        }
        shown_version_ = display_->version;
    }
    if (!display_->pointer.shown) return Due::kNone;
    const Place p = pointer_at(mouse);
    return p.x != shown_pointer_.x || p.y != shown_pointer_.y ? Due::kPointer : Due::kNone;
}

void FrameTracker::presented(const host::MouseState& mouse) {
    if (!display_) return;
    *shown_ = *display_;
    shown_version_ = display_->version;
    shown_pointer_ = pointer_at(mouse);
    stale_ = false;
}
