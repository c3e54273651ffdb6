// When the editor is only waiting for the user, so that a window or a page can wait for
// the next event instead of answering query after query. Shared by the hosts that take
// input from events (the window and the web page).
//
// The editor asks for the mouse and the keyboard in tight loops and learns of time only
// from delay(). A query that finds nothing new since the previous one (no event handled,
// nothing waiting to be handed out, no new frame presented, no delay in between) gets the
// answers the previous one got, and the editor, which does nothing of its own accord but
// through those calls, goes round the same loop again. Once kIdleQueries such queries
// have come in a row (two whole polls of x and of y and buttons, whatever else a pass does
// between them), nothing will change before the next event: that query waits for one.
// Everything else still waits for no timer: a query right after new input, or after a
// frame the editor drew, answers at once.
#pragma once

class IdleWatch {
public:
    static constexpr int kIdleQueries = 4;

    // Something happened that the editor may answer: an event was handled, a delay ended,
    // a frame the editor drew was presented.
    void stir() { stirred_ = true; }

    // One query, `pending` when it has something new to hand out (a mouse state or a key
    // not yet taken). True when the query should wait for the next event before it answers.
    bool query(bool pending);

    // Whether the editor has asked again, with nothing new, since it was handed the latest
    // input: it has had its pass over that input, so a frame that would only move the
    // pointer now shows the editor's answer to the move with it, in one frame, not two.
    bool answered() const { return !stirred_ && quiet_ >= 1; }

private:
    bool stirred_ = true;
    int quiet_ = 0;  // queries in a row that found nothing new
};
