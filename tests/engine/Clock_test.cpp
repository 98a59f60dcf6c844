/*
 * Drives the process-wide clock through its real, offset, fixed and stepped modes and checks two
 * readings: the device time, which may be set to any value, and a steady microsecond count, which
 * must not run backwards. In the manual modes time passes through advance alone, so exact results
 * can be expected there. Tests in real or offset mode compare with the system clock within a
 * tolerance.
 */
#include "engine/core/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using engine::Clock;

namespace {

// Reads the system clock as fractional seconds since the epoch, the same unit as nowPrecise, so
// the two can be compared directly.
double systemSeconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The clock is process-wide: every test leaves it in real time.
class ClockTest : public ::testing::Test {
protected:
    // Runs even after a failed assertion, so a manual time can't leak into a later test.
    void TearDown() override { clock.useRealTime(); }
    Clock& clock = Clock::getInstance();
};

} // namespace

TEST_F(ClockTest, RealTimeFollowsTheSystemClock)
{
    clock.useRealTime();
    EXPECT_EQ(clock.mode(), Clock::Mode::Real);
    EXPECT_FALSE(clock.isManual());
    // The two clocks are read one after the other, so the tolerance has to absorb the delay
    // between the readings.
    EXPECT_NEAR(clock.nowPrecise(), systemSeconds(), 5.0);
    EXPECT_NEAR(double(clock.now()), systemSeconds(), 5.0);
    // Not moved by advance: only real time passes.
    const double before = clock.nowPrecise();
    clock.advance(3600.0);
    EXPECT_LT(clock.nowPrecise() - before, 60.0);
}

TEST_F(ClockTest, OffsetMovesRealTime)
{
    clock.setOffset(-86400.0);
    EXPECT_EQ(clock.mode(), Clock::Mode::Offset);
    EXPECT_FALSE(clock.isManual());
    EXPECT_NEAR(clock.nowPrecise(), systemSeconds() - 86400.0, 5.0);
    // A new offset replaces the former one: adding them up would give -79200 s instead of 7200 s.
    clock.setOffset(7200.0);
    EXPECT_NEAR(clock.nowPrecise(), systemSeconds() + 7200.0, 5.0);
    clock.useRealTime();
    EXPECT_NEAR(clock.nowPrecise(), systemSeconds(), 5.0);
}

TEST_F(ClockTest, FixedTimeStandsUntilMoved)
{
    clock.setFixedTime(1700000000.75);
    EXPECT_TRUE(clock.isManual());
    EXPECT_EQ(clock.now(), 1700000000);
    EXPECT_DOUBLE_EQ(clock.nowPrecise(), 1700000000.75);
    EXPECT_EQ(clock.now(), 1700000000);
    // Quarters are exact in binary, so .75 + .25 reaches the next whole second exactly and the
    // floor moves up by one.
    clock.advance(0.25);
    EXPECT_EQ(clock.now(), 1700000001);
    clock.setFixedTime(1600000000.0);
    EXPECT_EQ(clock.now(), 1600000000);
}

TEST_F(ClockTest, NowIsTheFloorAlsoBeforeTheEpoch)
{
    // The floor of -0.5 is -1, whereas a plain integer cast would truncate to 0.
    clock.setFixedTime(-0.5);
    EXPECT_EQ(clock.now(), -1);
    // Far beyond the range of a 64-bit integer, where a bare cast is undefined; the result must
    // still be positive.
    clock.setFixedTime(1e300);
    EXPECT_GT(clock.now(), 0);
}

TEST_F(ClockTest, SteppedTimeAdvancesWithTheFrames)
{
    clock.setSteppedTime(1000.0);
    EXPECT_EQ(clock.mode(), Clock::Mode::Stepped);
    EXPECT_TRUE(clock.isManual());
    // 150 frames of 1/60 s make 2.5 s; the sum may carry a tiny floating-point error, hence the
    // tolerance below.
    for (int frame = 0; frame < 150; ++frame)
        clock.advance(1.0 / 60.0);
    EXPECT_NEAR(clock.nowPrecise(), 1002.5, 1e-9);
    EXPECT_EQ(clock.now(), 1002);
}

TEST_F(ClockTest, ManualSteadyClockMovesOnlyByAdvance)
{
    clock.setSteppedTime(0.0);
    const std::int64_t start = clock.steadyMicroseconds();
    EXPECT_EQ(clock.steadyMicroseconds(), start);
    clock.advance(0.25);
    EXPECT_EQ(clock.steadyMicroseconds(), start + 250000);
    // Sixty frames of 1/60 s are one second, without a rounding error per frame.
    for (int frame = 0; frame < 60; ++frame)
        clock.advance(1.0 / 60.0);
    // A frame lasts 16666.67 microseconds. Rounding each one to 16667 would give 1000020 after
    // sixty frames, so the fraction has to be carried over.
    EXPECT_EQ(clock.steadyMicroseconds(), start + 1250000);
    // Setting the device time does not move the steady clock.
    clock.setFixedTime(5.0);
    clock.setSteppedTime(-100.0);
    EXPECT_EQ(clock.steadyMicroseconds(), start + 1250000);
}

TEST_F(ClockTest, SteadyClockNeverGoesBackAcrossModes)
{
    const std::int64_t real = clock.steadyMicroseconds();
    EXPECT_GE(clock.steadyMicroseconds(), real);
    clock.setFixedTime(0.0);
    EXPECT_GE(clock.steadyMicroseconds(), real);
    clock.advance(10000.0);
    const std::int64_t manual = clock.steadyMicroseconds();
    // The manual count continues from the real one: 10000 s are added to a value no smaller than
    // the earlier reading.
    EXPECT_GE(manual, real + 10000 * 1000000LL);
    clock.useRealTime();
    EXPECT_GE(clock.steadyMicroseconds(), manual);
    clock.setOffset(-3600.0);
    // Moving the device time an hour back must leave the steady count at or above its highest
    // earlier value.
    EXPECT_GE(clock.steadyMicroseconds(), manual);
}

TEST_F(ClockTest, IgnoresNegativeAndNonFiniteInput)
{
    clock.setFixedTime(100.0);
    const std::int64_t steady = clock.steadyMicroseconds();
    clock.advance(-1.0);
    clock.advance(std::nan(""));
    clock.setFixedTime(INFINITY);
    clock.setOffset(std::nan(""));
    // A rejected value changes nothing at all: the refused offset doesn't even switch the mode.
    EXPECT_EQ(clock.mode(), Clock::Mode::Fixed);
    EXPECT_DOUBLE_EQ(clock.nowPrecise(), 100.0);
    EXPECT_EQ(clock.steadyMicroseconds(), steady);
}
