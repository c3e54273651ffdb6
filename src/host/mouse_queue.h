// The physical mouse as a host's events tell it, and the states the editor has yet to
// see, handed to the mouse driver's queries in the order they happened. Shared by the
// hosts that take input from events (the window and the web page).
#pragma once

#include <cstddef>
#include <deque>

#include "host/host.h"

class MouseQueue {
public:
    // The mouse as the latest event tells it.
    host::MouseState now{host::kWidth / 2, host::kHeight / 2, 0};

    // The mouse moved to now's position: motion only moves the position of the state at
    // the back, unless that state records a button change, which must stay as it was seen.
    void moved();
    // A button event at now's position, buttons being the buttons held after it.
    void pressed(int buttons);
    // Take now as what the editor has seen already (at start-up).
    void settle() { reported_ = now; }

    bool empty() const { return queue_.empty(); }

    // When a query could next hand out a state it has not handed out before: at t itself
    // when one could go now (or as soon as queries enough have held the latest), later when
    // the next is a button change waiting for the previous one to have been held long
    // enough, and never (infinity) when nothing else is queued.
    double next_at(double t_ms) const;

    // The answer to one position and button query at t_ms (a steady clock in ms).
    host::MouseState take(double t_ms);

private:
    struct Queued {
        host::MouseState state;
        bool button;
    };
    std::deque<Queued> queue_;
    host::MouseState reported_ = now;  // what the latest query handed out
    int same_queries_ = 3;             // queries in a row that handed that out
    double reported_at_ = -1e9;        // when a query first handed that out
    double change_at_ = -1e9;          // when a query last handed out changed buttons
};
