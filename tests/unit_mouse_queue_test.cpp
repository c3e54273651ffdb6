// The mouse states a window or page hands to the driver's queries: in the order they
// happened, every click seen whole by one poll (two queries), and no press seen again
// after the editor was busy with it.
#include <gtest/gtest.h>

#include <cmath>

#include "host/mouse_queue.h"

namespace {

// One poll of the editor at t: x from the first query, y and buttons from the second.
host::MouseState poll(MouseQueue& q, double t) {
    const host::MouseState first = q.take(t);
    host::MouseState second = q.take(t);
    second.x = first.x;
    return second;
}

void click_at(MouseQueue& q, int x, int y) {
    q.now.x = x;
    q.now.y = y;
    q.moved();
    q.pressed(1);
    q.pressed(0);
}

TEST(MouseQueue, AClickReleasedBeforeTheEditorLookedIsSeenHeldByAWholePoll) {
    // However the polls fall against the queries, some poll sees the press whole.
    for (int offset = 0; offset < 2; ++offset) {
        MouseQueue q;
        q.settle();
        for (int k = 0; k < offset; ++k) q.take(0);
        click_at(q, 100, 200);
        bool seen = false;
        for (int k = 0; k < 20; ++k) {
            const host::MouseState s = poll(q, k * 2.0);
            if (s.buttons == 1) {
                EXPECT_EQ(s.x, 100);
                EXPECT_EQ(s.y, 200);
                seen = true;
            }
        }
        EXPECT_TRUE(seen) << offset;
        EXPECT_EQ(poll(q, 100).buttons, 0);
    }
}

TEST(MouseQueue, APressIsNotSeenAgainAfterTheEditorWasBusyWithIt) {
    // The press reaches the editor on the second query of a poll; the editor then runs a
    // command for 500 ms (Apply's beep and key wait) before it polls again.
    MouseQueue q;
    q.now.x = 580;
    q.now.y = 148;
    q.settle();
    q.take(0);  // the poll's x query
    q.pressed(1);
    q.pressed(0);
    ASSERT_EQ(q.take(1).buttons, 1);  // its y and buttons query
    EXPECT_EQ(poll(q, 501).buttons, 0);
}

TEST(MouseQueue, StatesComeInTheOrderTheyHappened) {
    MouseQueue q;
    q.settle();
    click_at(q, 10, 10);
    click_at(q, 20, 20);
    std::vector<int> pressed_at;
    for (int k = 0; k < 100; ++k) {
        const host::MouseState s = poll(q, k * 2.0);
        if (s.buttons == 1 && (pressed_at.empty() || pressed_at.back() != s.x)) pressed_at.push_back(s.x);
    }
    EXPECT_EQ(pressed_at, (std::vector<int>{10, 20}));
}

// A host that waits while the editor is idle must know when the queue will next hand out
// something new: at once, or when a held press may give way to its release, or never.
TEST(MouseQueue, TellsWhenTheNextStateIsDue) {
    MouseQueue q;
    q.now.x = 10;
    q.now.y = 10;
    q.settle();
    EXPECT_TRUE(std::isinf(q.next_at(0))) << "nothing queued";
    q.now.x = 30;
    q.moved();
    q.moved();  // the same place again changes nothing
    EXPECT_EQ(q.next_at(5), 5) << "a move goes at once";
    poll(q, 5);
    q.pressed(1);
    q.pressed(0);
    EXPECT_EQ(q.next_at(6), 6) << "the press goes at once";
    for (int k = 0; k < 3; ++k) poll(q, 6 + k);
    ASSERT_EQ(q.take(9).buttons, 1);
    EXPECT_EQ(q.next_at(10), 26) << "the release waits until the press has been held 20 ms";
    EXPECT_EQ(q.next_at(26), 26);
    poll(q, 26);
    EXPECT_EQ(poll(q, 26).buttons, 0);
    EXPECT_TRUE(std::isinf(q.next_at(27))) << "all handed out";
}

}  // namespace
