#pragma once
// What the benchmarks share: task texts from the catalogue and the clocks
// they measure with.
#include <QString>
#include <ctime>
#include <vector>

#include "model/catalogue.h"

inline QString T(const QString& mnemonic, const std::vector<Field>& fields, const QString& variant = {}) {
  return ComposeTaskText(FindTemplate(mnemonic, variant)->pattern, fields);
}

inline double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

inline double WallSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
