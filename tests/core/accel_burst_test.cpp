#include <gtest/gtest.h>

#include "core/interpretation_steps.h"

namespace kavro {
namespace {

// x_k = 100 + 3k, so that every mean of an odd-summed pair shows its
// truncation.
IntSeries Ramp(int length) {
  IntSeries series;
  for (int k = 0; k < length; ++k)
    series.push_back(100 + 3 * k);
  return series;
}

int32_t MeanOf(const IntSeries& x, int first, int count) {
  int32_t sum = 0;
  for (int k = first; k < first + count; ++k)
    sum += x[k];
  return sum / count;
}

TEST(FoldStartupBurst, FoldsPositions8To15IntoMeansByPeriod) {
  const IntSeries x = Ramp(20);
  struct Case {
    double period;
    IntSeries expectedHead; // followed by x16..x19
  };
  const Case cases[] = {
      {0.01f, {x[0], MeanOf(x, 8, 2), MeanOf(x, 10, 2), MeanOf(x, 12, 2), MeanOf(x, 14, 2)}},
      {0.0105, // both of the first two bands match; the first wins
       {x[0], MeanOf(x, 8, 2), MeanOf(x, 10, 2), MeanOf(x, 12, 2), MeanOf(x, 14, 2)}},
      {0.02f, {x[0], MeanOf(x, 8, 4), MeanOf(x, 12, 4)}},
      {0.05f, {x[0], MeanOf(x, 8, 8)}},
      {0.1f, {x[0], MeanOf(x, 8, 8)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    IntSeries folded = x;
    FoldStartupBurst(folded, c.period);
    IntSeries expected = c.expectedHead;
    expected.insert(expected.end(), x.begin() + 16, x.end());
    EXPECT_EQ(folded, expected);
  }
  EXPECT_EQ(MeanOf(x, 8, 2), 125); // (124 + 127) / 2 truncated
}

TEST(FoldStartupBurst, LeavesShortSeriesAndFastRatesAlone) {
  IntSeries fifteen = Ramp(15);
  FoldStartupBurst(fifteen, 0.01f);
  EXPECT_EQ(fifteen, Ramp(15));

  IntSeries fast = Ramp(40);
  FoldStartupBurst(fast, 1.0f / 200);
  EXPECT_EQ(fast, Ramp(40));

  IntSeries sixteen = Ramp(16);
  FoldStartupBurst(sixteen, 0.05f);
  EXPECT_EQ(sixteen, (IntSeries{100, MeanOf(Ramp(16), 8, 8)}));
}

TEST(DespikeAccHi, ReplacesOnlyLoneSpikes) {
  struct Case {
    IntSeries before;
    IntSeries after;
  };
  // The first sample is never a candidate's predecessor; runs start at 1.
  const Case cases[] = {
      {{0, 500, 560, 510}, {0, 500, 505, 510}},
      {{0, 500, 560, 560}, {0, 500, 530, 560}},
      {{0, 500, 520, 510}, {0, 500, 520, 510}}, // 20 is not above 50
      {{0, 500, 700, 650}, {0, 500, 700, 650}}, // 150 is not below 100
      {{500, 560, 510}, {500, 560, 510}},       // position 1 is never replaced
      // The replaced 600 is the next step's predecessor, so 500 stays; judged
      // against 600 it would have become 580.
      {{0, 500, 600, 500, 560}, {0, 500, 500, 500, 560}},
  };
  for (const Case& c : cases) {
    IntSeries series = c.before;
    DespikeAccHi(series);
    EXPECT_EQ(series, c.after) << ::testing::PrintToString(c.before);
  }
}

} // namespace
} // namespace kavro
