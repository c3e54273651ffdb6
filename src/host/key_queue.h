// The key codes the editor has yet to read, oldest first, as getch() hands them out: a
// plain key is its code, an extended key 0 and then its scan code (pc_keys.h). Shared by
// the hosts that take keys from events (the window and the web page).
#pragma once

#include <cstddef>
#include <deque>

class KeyQueue {
public:
    static constexpr size_t kLimit = 64;  // codes kept while the editor does not read them

    // A key that comes as one code; dropped when the queue is full.
    void push(int code);
    // A key that comes as 0 and its scan code: both codes, or neither when both do not fit,
    // so that a scan code is never read as a key of its own.
    void push_extended(int scan);

    bool empty() const { return codes_.empty(); }
    // The oldest code; the queue must not be empty.
    int take();

private:
    std::deque<int> codes_;
};
