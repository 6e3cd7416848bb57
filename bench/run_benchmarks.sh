#!/usr/bin/env bash
# Runs every benchmark program of a build folder.
set -euo pipefail
build=${1:-build/release}
"$build/bench/kavro_bench" --benchmark_min_time=0.5
if [[ -x "$build/bench/link_bench" ]]; then
  "$build/bench/link_bench" --benchmark_min_time=0.5
fi
if [[ -x "$build/bench/logbook_bench" ]]; then
  "$build/bench/logbook_bench"
fi
if [ -x "$build/bench/kavro_gui_bench" ]; then
  QT_QPA_PLATFORM=offscreen "$build/bench/kavro_gui_bench"
fi
if [ -x "$build/bench/startup_map_bench" ]; then
  # On a private X server of its own.
  if command -v Xvfb >/dev/null; then
    "$build/bench/startup_map_bench"
  else
    echo "startup_map_bench skipped: Xvfb is not installed"
  fi
fi
if [ -x "$build/bench/logbook_window_bench" ]; then
  QT_QPA_PLATFORM=offscreen "$build/bench/logbook_window_bench"
fi
if [ -x "$build/bench/views_bench" ]; then
  QT_QPA_PLATFORM=offscreen "$build/bench/views_bench"
fi
if [ -x "$build/bench/altimeter_bench" ]; then
  QT_QPA_PLATFORM=offscreen "$build/bench/altimeter_bench"
fi
if [ -x "$build/bench/analysis_windows_bench" ]; then
  QT_QPA_PLATFORM=offscreen "$build/bench/analysis_windows_bench"
fi
if [ -x "$build/bench/tinker_bench" ]; then
  QT_QPA_PLATFORM=offscreen "$build/bench/tinker_bench"
fi
if [ -x "$build/bench/report_bench" ]; then
  QT_QPA_PLATFORM=offscreen "$build/bench/report_bench"
fi
if [ -x "$build/bench/compare_bench" ]; then
  QT_QPA_PLATFORM=offscreen "$build/bench/compare_bench"
fi
