#pragma once
// Runs of tavrin-run as a user would start them, in a fresh copy of the
// samples as they are installed, and what the runs printed. The test target
// defines TAVRIN_SAMPLES (samples/) and TAVRIN_RUN (the runner).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <utility>

// A fresh copy of every file of samples/ (what the package installs there),
// so that no run touches the originals.
struct SampleCopy {
  QTemporaryDir dir;
  SampleCopy() {
    const QDir from(QStringLiteral(TAVRIN_SAMPLES));
    EXPECT_FALSE(from.entryList(QDir::Files).isEmpty()) << "no samples in " << from.path().toStdString();
    for (const QString& name : from.entryList(QDir::Files))
      EXPECT_TRUE(QFile::copy(from.filePath(name), dir.filePath(name))) << name.toStdString();
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
};

// What tavrin-run printed: the boxes ("box: TITLE: TEXT"), the panels' rows
// and whether the task limit stopped the run.
struct RunOutput {
  QStringList boxes;
  std::map<QString, QString> variables;
  QStringList data;
  bool task_limit = false;
  QString screen_png;

  QString Variable(const QString& name) const {
    const auto it = variables.find(name);
    return it == variables.end() ? QStringLiteral("(none)") : it->second;
  }
  int Number(const QString& name) const { return Variable(name).toInt(); }
  // How many data rows hold exactly `value`.
  int RowsHolding(const QString& value) const { return int(data.count(value)); }
};

// Panel rows: the name or row number in 15 characters, then the value.
inline std::pair<QString, QString> SplitRow(const QString& row) { return {row.left(15).trimmed(), row.mid(15)}; }

// Runs tavrin-run with `args` to its end and reads what it printed.
inline RunOutput RunTavrinRun(const QStringList& args) {
  RunOutput out;
  QProcess run;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (!environment.contains(QStringLiteral("SDL_AUDIODRIVER")))
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));  // no sound card needed
  run.setProcessEnvironment(environment);
  run.start(QStringLiteral(TAVRIN_RUN), args);
  // A long game under the sanitizers on a busy machine takes minutes; the
  // test's own time limit (ctest's) is what ends a run that hangs.
  EXPECT_TRUE(run.waitForFinished(-1)) << args.join(u' ').toStdString();
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  enum { kBoxes, kVariables, kData } part = kBoxes;
  for (const QString& line : QString::fromUtf8(run.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
    if (line == u"variables:")
      part = kVariables;
    else if (line == u"data:")
      part = kData;
    else if (line == u"stopped: task limit")
      out.task_limit = true;
    else if (part == kBoxes)
      out.boxes << line;
    else if (part == kVariables)
      out.variables.insert(SplitRow(line));
    else
      out.data << SplitRow(line).second;
  }
  return out;
}
