#include <cstdint>
#include <cstdlib>

#include "core/interpretation_steps.h"

namespace kavro {
namespace {

constexpr size_t kBurstEnd = 16;  // the burst occupies positions 1 to 15
constexpr size_t kBurstStart = 8; // positions 1 to 7 are dropped outright

struct FoldShape {
  int groups;    // means that replace positions 8 to 15
  int groupSize; // samples averaged into each
};

// The bands overlap; the first that matches wins.
bool ShapeForPeriod(double p, FoldShape& shape) {
  if (p > 0.005 && p < 0.011)
    shape = {4, 2};
  else if (p > 0.01 && p < 0.021)
    shape = {2, 4};
  else if (p > 0.02 && p < 0.051)
    shape = {1, 8};
  else if (p > 0.05)
    shape = {1, 8};
  else
    return false;
  return true;
}

} // namespace

void FoldStartupBurst(IntSeries& accHi, double samplePeriod) {
  FoldShape shape{};
  if (accHi.size() < kBurstEnd || !ShapeForPeriod(samplePeriod, shape))
    return;
  // The means land on positions 1..groups, all before the samples they read.
  for (int group = 0; group < shape.groups; ++group) {
    int64_t sum = 0;
    const size_t first = kBurstStart + static_cast<size_t>(group * shape.groupSize);
    for (size_t k = first; k < first + static_cast<size_t>(shape.groupSize); ++k)
      sum += accHi[k];
    accHi[1 + static_cast<size_t>(group)] = static_cast<int32_t>(sum / shape.groupSize);
  }
  const auto keptEnd = accHi.begin() + 1 + shape.groups;
  accHi.erase(keptEnd, accHi.begin() + kBurstEnd);
}

void DespikeAccHi(IntSeries& accHi) {
  for (size_t b = 2; b + 1 < accHi.size(); ++b) {
    const int64_t before = accHi[b - 1];
    const int64_t current = accHi[b];
    const int64_t after = accHi[b + 1];
    // The conversion to an integer truncates toward zero.
    const int64_t jumpLimit = std::abs(static_cast<int64_t>(before * 0.2));
    const int64_t spikeLimit = std::abs(static_cast<int64_t>(before * 0.1));
    if (std::abs(before - after) < jumpLimit && std::abs(before - current) > spikeLimit)
      accHi[b] = static_cast<int32_t>((before + after) / 2);
  }
}

} // namespace kavro
