/*
 * Checks the count, mean, maximum and percentiles that FrameStats works out from single samples,
 * over a small hand-checked set, a long run and no samples at all.
 */
#include "app/headless/FrameStats.h"

#include <gtest/gtest.h>

namespace {

FrameStats statsOf(std::initializer_list<double> samples) {
    FrameStats stats;
    for (const double sample : samples) {
        stats.add(sample);
    }
    return stats;
}

TEST(FrameStatsTest, PercentilesAreNearestRanksOfTheSamples) {
    const FrameStats stats = statsOf({4.0, 1.0, 3.0, 2.0, 10.0});
    struct Case {
        double fraction;
        double expected;
    };
    // Sorted, the samples are 1, 2, 3, 4, 10, and the rank is the fraction times 5 rounded up. So
    // 0.2 gives rank 1 and the value 1, while 0.21 gives 1.05, rank 2 and the value 2. Fraction 0
    // yields the smallest.
    for (const Case& row : {Case{0.0, 1.0}, Case{0.2, 1.0}, Case{0.21, 2.0}, Case{0.5, 3.0}, Case{0.8, 4.0},
                            Case{0.99, 10.0}, Case{1.0, 10.0}}) {
        EXPECT_DOUBLE_EQ(stats.percentile(row.fraction), row.expected) << "fraction " << row.fraction;
    }
    EXPECT_DOUBLE_EQ(stats.mean(), 4.0);
    EXPECT_DOUBLE_EQ(stats.max(), 10.0);
    EXPECT_EQ(stats.count(), 5u);
}

TEST(FrameStatsTest, KeepsFrameTimesToTheMicrosecond) {
    // A long run: the mean of many frames and the largest stay exact at the printed precision.
    FrameStats stats;
    // Half the samples are 0.123 and half 0.125, so fractions 0.4 and 0.6 fall well inside either
    // half.
    for (int frame = 0; frame < 100000; ++frame) {
        stats.add(frame % 2 == 0 ? 0.123 : 0.125);
    }
    stats.add(1234.567);
    EXPECT_NEAR(stats.mean(), (50000 * 0.123 + 50000 * 0.125 + 1234.567) / 100001.0, 1e-6);
    EXPECT_NEAR(stats.max(), 1234.567, 5e-4);
    EXPECT_NEAR(stats.percentile(0.4), 0.123, 5e-7);
    EXPECT_NEAR(stats.percentile(0.6), 0.125, 5e-7);
}

TEST(FrameStatsTest, NoSamplesGiveZeros) {
    const FrameStats stats;
    EXPECT_EQ(stats.count(), 0u);
    // Exact zeros also rule out the NaN that dividing by a count of 0 would give.
    EXPECT_EQ(stats.mean(), 0.0);
    EXPECT_EQ(stats.percentile(0.99), 0.0);
    EXPECT_EQ(stats.max(), 0.0);
}

} // namespace
