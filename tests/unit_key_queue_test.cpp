// The keys the editor has yet to read: in the order typed, and an extended key kept whole
// or not at all when the queue is full, so that its scan code never reads as a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/key_queue.h"
#include "host/pc_keys.h"

namespace {

std::vector<int> drain(KeyQueue& q) {
    std::vector<int> out;
    while (!q.empty()) out.push_back(q.take());
    return out;
}

TEST(KeyQueue, KeysComeInTheOrderTyped) {
    KeyQueue q;
    q.push('a');
    q.push_extended(pc_key::kUp);
    q.push(pc_key::kEnter);
    EXPECT_EQ(drain(q), (std::vector<int>{'a', 0, 72, 13}));
}

TEST(KeyQueue, AFullQueueKeepsAnExtendedKeyWholeOrNotAtAll) {
    KeyQueue q;
    for (size_t i = 0; i + 1 < KeyQueue::kLimit; ++i) q.push('x');
    q.push_extended(pc_key::kF12);  // one place left: not enough for both codes
    q.push('y');                    // the last place
    q.push('z');                    // full
    const std::vector<int> codes = drain(q);
    ASSERT_EQ(codes.size(), KeyQueue::kLimit);
    EXPECT_EQ(codes.back(), 'y');
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 0);
}

}  // namespace
