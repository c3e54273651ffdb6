// When a query of the editor may wait for the next event: only after a run of queries that
// found nothing new, ended by anything that happens.
#include <gtest/gtest.h>

#include "host/idle_watch.h"

namespace {

// The queries, from a fresh run, until the first that waits; how many it took.
int queries_until_a_wait(IdleWatch& idle, int limit = 100) {
    for (int n = 1; n <= limit; ++n)
        if (idle.query(false)) return n;
    return -1;
}

TEST(IdleWatch, AQueryWaitsOnlyAfterARunOfQueriesThatFoundNothingNew) {
    IdleWatch idle;
    EXPECT_FALSE(idle.query(false)) << "the first query has the start to answer";
    EXPECT_EQ(queries_until_a_wait(idle), IdleWatch::kIdleQueries);
    EXPECT_TRUE(idle.query(false)) << "and every query after it, while nothing happens";
    // Something happening starts the run again, as does anything waiting to be handed out.
    idle.stir();
    EXPECT_FALSE(idle.query(false));
    EXPECT_EQ(queries_until_a_wait(idle), IdleWatch::kIdleQueries);
    EXPECT_FALSE(idle.query(true));
    EXPECT_EQ(queries_until_a_wait(idle), IdleWatch::kIdleQueries);
}

TEST(IdleWatch, TheEditorHasAnsweredOnceItAsksAgainWithNothingNew) {
    IdleWatch idle;
    idle.query(false);
    idle.stir();
    EXPECT_FALSE(idle.answered()) << "input not yet handed out";
    idle.query(true);
    EXPECT_FALSE(idle.answered()) << "input just handed out";
    idle.query(false);
    EXPECT_TRUE(idle.answered());
    idle.stir();
    EXPECT_FALSE(idle.answered());
}

}  // namespace
