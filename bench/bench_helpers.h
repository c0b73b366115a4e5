#pragma once
// What the benchmarks share: the clocks they measure with, and the
// full-screen background the PUT benchmarks draw.
#include <QColor>
#include <QDir>
#include <QImage>
#include <ctime>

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

// The colour of kBackgroundFile, which a benchmark checks was drawn.
inline const QColor kBackgroundColour(40, 90, 160);
inline const char kBackgroundFile[] = "back.bmp";

// Writes a 640 x 480 24-bit bitmap of one colour into `folder`.
inline bool WriteBackground(const QString& folder) {
  QImage background(640, 480, QImage::Format_RGB888);
  background.fill(kBackgroundColour);
  return background.save(QDir(folder).filePath(kBackgroundFile), "BMP");
}
