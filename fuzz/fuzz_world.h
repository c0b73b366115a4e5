#pragma once
// What the fuzz targets that run task texts share: one offscreen Qt
// application, Tavrin's folder with a bitmap, a wave file, a byte file and a
// program file that task texts may name, and a run on virtual time that
// always ends. Everything is deterministic: the random generator has a fixed
// seed, time is virtual, and the folder is rewritten before every input.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <utility>
#include <vector>

#include "../tests/recording_prompter.h"
#include "platform/fonts.h"
#include "interpreter/clocks.h"
#include "interpreter/run.h"
#include "interpreter/run_loop.h"
#include "interpreter/screen.h"
#include "interpreter/variables.h"

namespace fuzz {

// A program that asks for an enormous pause is abandoned after this much
// virtual time.
constexpr uint64_t kVirtualBudgetMs = 3600 * 1000;

inline QByteArray Slurp(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) std::abort();  // a fixture is missing: the harness is broken
  return file.readAll();
}

class World {
 public:
  static World& Get() {
    static World world;
    return world;
  }

  const QString& folder() const { return folder_; }
  QString Path(const char* name) const { return folder_ + u'/' + QLatin1String(name); }

  // Back to the files as every input finds them (BIN and GET change them).
  void RestoreFolder() const {
    QDir dir(folder_);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
      bool kept = false;
      for (const auto& [keep, bytes] : files_) kept = kept || name == QLatin1String(keep);
      if (!kept) dir.remove(name);
    }
    for (const auto& [name, bytes] : files_) {
      QFile file(Path(name));
      if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) std::abort();
    }
  }

 private:
  World() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's warnings about refused files would drown the fuzzer's output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    app_ = new QGuiApplication(argc, argv);  // lives until the process ends
    InstallFontSubstitution();
    if (!dir_.isValid()) std::abort();
    folder_ = dir_.path();
    const QString source = QStringLiteral(TAVRIN_SOURCE_DIR);
    files_ = {
        {"img.bmp", Slurp(source + "/tests/interpreter/fixtures/pattern16x8.bmp")},
        {"blip.wav", Slurp(source + "/tests/platform/fixtures/blip.wav")},
        {"bytes.bin", Slurp(source + "/tests/programs/bytes.bin")},
        {"merge_second.tvr", Slurp(source + "/tests/programs/merge_second.tvr")},
    };
  }

  QGuiApplication* app_ = nullptr;
  QTemporaryDir dir_;
  QString folder_;
  std::vector<std::pair<const char*, QByteArray>> files_;
};

// One run's world: the panels' tables, virtual time, recorded boxes, no
// keys, pads or sound, and a screen.
struct Run {
  Program program;
  VariableTable variables;
  DataStore data;
  VirtualClock clock;
  VirtualPump pump{clock};
  RecordingPrompter prompter;
  NoKeys keys;
  NoGamePads pads;
  SilentSound sound;
  PadRecords pad_records;
  Screen screen;

  // Runs the table from slot 0 until it ends, `task_limit` tasks have run,
  // or the virtual time budget is used up.
  void RunToEnd(uint64_t task_limit) {
    RunContext run(program, variables, data,
                   RunServices{clock, pump, prompter, keys, pads, sound, World::Get().folder()}, pad_records, &screen);
    run.rng.seed(1);
    run.task_limit = task_limit;
    uint64_t elapsed = 0;
    uint32_t last = clock.now;
    pump.on_events = [&] {
      elapsed += uint32_t(clock.now - last);
      last = clock.now;
      if (elapsed > kVirtualBudgetMs) run.abandoned = true;
    };
    RunLoop(run);
    pump.on_events = nullptr;
  }
};

}  // namespace fuzz
