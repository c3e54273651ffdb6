#include "host/mouse_queue.h"

#include <limits>

namespace {

constexpr size_t kLimit = 1024;  // states kept while the editor does not ask
// Each state handed out is reported by at least this many queries in a row before the next
// queued one. The editor takes x from one query and y and the buttons from the next; three
// in a row hold a whole such poll however the polls fall, so every place and button state
// handed out is seen whole, the end of a drag included.
constexpr int kSettleQueries = 3;
// And a button change follows the previous one by this long at least, so that a click
// released before the editor looked (a touchpad tap) is still seen held for a while.
constexpr double kHoldMs = 20;
// But a state handed out this long ago has been seen: an editor that polls at all asks
// many times in that while, so one that has not asked again was busy with what the state
// started (Apply's beep and key wait). Seeing the press again would start it again.
constexpr double kSeenMs = 100;

bool same(const host::MouseState& a, const host::MouseState& b) {
    return a.x == b.x && a.y == b.y && a.buttons == b.buttons;
}

}  // namespace

void MouseQueue::moved() {
    if (!queue_.empty() && (!queue_.back().button || queue_.size() >= kLimit)) {
        queue_.back().state.x = now.x;
        queue_.back().state.y = now.y;
        return;
    }
    queue_.push_back({now, false});
}

void MouseQueue::pressed(int buttons) {
    const int before = now.buttons;
    now.buttons = buttons;
    if (buttons == before) {
        moved();
        return;
    }
    if (queue_.size() >= kLimit) {
        queue_.back() = {now, true};
        return;
    }
    queue_.push_back({now, true});
}

double MouseQueue::next_at(double t_ms) const {
    for (const Queued& q : queue_) {
        if (same(q.state, reported_)) continue;  // take passes over it
        if (same_queries_ < kSettleQueries && t_ms - reported_at_ < kSeenMs) return t_ms;
        if (q.state.buttons != reported_.buttons && t_ms - change_at_ < kHoldMs) return change_at_ + kHoldMs;
        return t_ms;
    }
    return std::numeric_limits<double>::infinity();
}

host::MouseState MouseQueue::take(double t_ms) {
    host::MouseState out = reported_;
    while (!queue_.empty()) {
        const host::MouseState next = queue_.front().state;
        if (same(next, out)) {
            queue_.pop_front();
            continue;
        }
        if (same_queries_ < kSettleQueries && t_ms - reported_at_ < kSeenMs) break;
        if (next.buttons != out.buttons) {
            if (t_ms - change_at_ < kHoldMs) break;
            change_at_ = t_ms;
        }
        out = next;
        queue_.pop_front();
        break;
    }
    if (!same(out, reported_)) {
        same_queries_ = 0;
        reported_at_ = t_ms;
    }
    if (same_queries_ < kSettleQueries) ++same_queries_;
    reported_ = out;
    return out;
}
