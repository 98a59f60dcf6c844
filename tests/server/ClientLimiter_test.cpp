#include "ClientLimiter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ClientLimiter, EachClientHasItsOwnBurstThatRefillsAtItsRate)
{
    server::ClientLimiter limiter(2.0, 3.0);
    int admitted = 0;
    for (int i = 0; i < 5; ++i)
        admitted += limiter.admit("10.0.0.1", 100.0);
    EXPECT_EQ(admitted, 3) << "the burst, then busy";
    EXPECT_TRUE(limiter.admit("10.0.0.2", 100.0)) << "another client is not held back";
    EXPECT_FALSE(limiter.admit("10.0.0.1", 100.4)) << "0.8 of a request refilled";
    EXPECT_TRUE(limiter.admit("10.0.0.1", 100.6));
    // A long rest refills no more than the burst.
    admitted = 0;
    for (int i = 0; i < 5; ++i)
        admitted += limiter.admit("10.0.0.1", 1000.0);
    EXPECT_EQ(admitted, 3);
}

TEST(ClientLimiter, ClientsThatRestedAreForgotten)
{
    server::ClientLimiter limiter(1.0, 2.0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(limiter.admit("client" + std::to_string(i), 5.0));
    EXPECT_EQ(limiter.trackedClients(), 1000u);
    // Ten seconds on, every bucket is full again: one new request sweeps them away.
    EXPECT_TRUE(limiter.admit("late", 16.0));
    EXPECT_EQ(limiter.trackedClients(), 1u);
}

} // namespace
