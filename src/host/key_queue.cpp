/*
 * Cuts codes to one byte and drops what does not fit, an extended key as a whole.
 */
#include "host/key_queue.h"

void KeyQueue::push(int code) {
    if (codes_.size() < kLimit) codes_.push_back(code & 0xFF);
}

void KeyQueue::push_extended(int scan) {
    if (codes_.size() + 2 > kLimit) return;
    codes_.push_back(0);
    codes_.push_back(scan & 0xFF);
}

int KeyQueue::take() {
    const int code = codes_.front();
    codes_.pop_front();
    return code;
}
