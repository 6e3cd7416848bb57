#pragma once

#include <cstdio>

// The table every benchmark program ends with: figure, target and their
// ratio, marked OVER when a target is missed.
inline void PrintBenchmarkHeader() {
  std::printf("\n%-22s %-26s %15s %14s %6s\n", "benchmark", "figure", "measured", "target",
              "ratio");
}

// lowerIsBetter false: the target is a minimum (a throughput).
inline void PrintBenchmarkRow(const char* name, const char* figure, double measured, double target,
                              const char* unit, bool lowerIsBetter = true) {
  const double ratio = lowerIsBetter ? measured / target : target / measured;
  std::printf("%-22s %-26s %10.3f %-4s %9.3f %-4s %6.2f%s\n", name, figure, measured, unit, target,
              unit, ratio, ratio > 1 ? "  OVER" : "");
}
