/*
 * Counts the fruitless queries in a row; news restarts the count.
 */
#include "host/idle_watch.h"

bool IdleWatch::query(bool pending) {
    if (pending || stirred_) {
        stirred_ = false;
        quiet_ = 0;
        return false;
    }
    if (quiet_ < kIdleQueries) ++quiet_;
    return quiet_ >= kIdleQueries;
}
