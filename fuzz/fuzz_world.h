#pragma once
// What the fuzz targets that run task texts share: one offscreen Qt
// application, Tavrin's folder with a bitmap, a wave file, a byte file and a
// program file that task texts may name, and a run on virtual time that
// always ends. Everything is deterministic: the random generator has a fixed
// seed, time is virtual, and every input finds the same folder and a run in
// the state a new one starts in. Both are reused and only put back where an
// input changed them: making them anew cost far more than most runs.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "../tests/recording_prompter.h"
#include "interpreter/clocks.h"
#include "interpreter/run.h"
#include "interpreter/run_loop.h"
#include "interpreter/screen.h"
#include "interpreter/variables.h"
#include "platform/folder_file.h"
#include "platform/fonts.h"

namespace fuzz {

// Copies the pixels into a surface of the same size and format without
// making a new one (unless `to` shares its pixels or differs in shape).
inline void CopyPixels(const QImage& from, QImage& to) {
  if (to.size() != from.size() || to.format() != from.format() || to.bytesPerLine() != from.bytesPerLine()) {
    to = from.copy();
    return;
  }
  std::memcpy(to.bits(), from.constBits(), size_t(from.sizeInBytes()));
}

// The same pixels: compared as memory first, and pixel by pixel only when
// the memory differs (slower, but blind to padding).
inline bool SamePixels(const QImage& a, const QImage& b) {
  if (a.constBits() == b.constBits()) return true;
  if (a.size() == b.size() && a.format() == b.format() && a.bytesPerLine() == b.bytesPerLine() &&
      std::memcmp(a.constBits(), b.constBits(), size_t(a.sizeInBytes())) == 0)
    return true;
  return a == b;
}

// A program that asks for an enormous pause is abandoned after this much
// virtual time.
constexpr uint64_t kVirtualBudgetMs = 3600 * 1000;

inline QByteArray Slurp(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) std::abort();  // a fixture is missing: the harness is broken
  return file.readAll();
}

// One run's world: the panels' tables, virtual time, recorded boxes, no
// keys, pads or sound, and a screen.
struct Run {
  Run() {
    screen.changed = [this] { drawn_ = true; };
  }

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
  void RunToEnd(uint64_t task_limit);

  // Back to the state a new Run starts in. The drawing surface keeps its
  // pixels' memory, and is painted back only after a run announced a change
  // (every drawing does, for the run window): a new surface maps fresh
  // pages, which cost more than most runs.
  void Reset() {
    program.tasks.ResetToInitial();
    program.SetPath(Program::kUntitled);
    variables.Clear();
    data.Clear();
    clock.now = 0;
    pump.on_events = nullptr;
    prompter.boxes.clear();
    prompter.answer = false;
    pad_records = PadRecords{};
    if (drawn_) CopyPixels(blank_.drawing, screen.drawing);
    drawn_ = false;
    screen.display = blank_.display;  // shared: a REF makes a new copy anyway
    screen.scratch = blank_.scratch;
    screen.fore_colour = blank_.fore_colour;
    screen.font_size = blank_.font_size;
    screen.position = blank_.position;
  }

 private:
  const Screen blank_;
  bool drawn_ = false;
};

class World {
 public:
  static World& Get() {
    static World world;
    return world;
  }

  const QString& folder() const { return folder_; }
  QString Path(const char* name) const { return folder_ + u'/' + QLatin1String(name); }

  // Back to the files as every input finds them: BIN and GET change them
  // and GET may make new ones. A restored folder and its files carry an old
  // modification time, which any write, new file or removal replaces with
  // the present; so while the times are old nothing needs listing or reading.
  void RestoreFolder() const {
    const bool entries_changed = !Stamped(folder_, 0, true);
    if (entries_changed) {
      QDir dir(folder_);
      for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        bool kept = false;
        for (const auto& [keep, bytes] : files_) kept = kept || name == QLatin1String(keep);
        if (!kept && !dir.remove(name) && !QDir(dir.filePath(name)).removeRecursively()) std::abort();
      }
    }
    for (const auto& [name, bytes] : files_) {
      if (Stamped(Path(name), off_t(bytes.size()), false)) continue;
      QFile::remove(Path(name));  // written anew, never through whatever stands there now
      QFile file(Path(name));
      if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) std::abort();
      file.close();
      Stamp(Path(name));
    }
    Stamp(folder_);  // last: writing a file may have made an entry
  }

  // The folder as every input finds it and the run, reset.
  Run& FreshRun() {
    RestoreFolder();
    run_->Reset();
    return *run_;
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
    run_ = std::make_unique<Run>();  // after the application: the screen sets up fonts
  }

  // GET replaces its file and syncs it to the disk, which takes longer than
  // the whole run: the folder lives in memory where the system offers it.
  static QString FolderTemplate() {
    const QFileInfo shared_memory(QStringLiteral("/dev/shm"));
    const QString base =
        shared_memory.isDir() && shared_memory.isWritable() ? shared_memory.filePath() : QDir::tempPath();
    return base + QStringLiteral("/tavrin-fuzz-XXXXXX");
  }

  // The modification time of a restored folder and its files: long past.
  static constexpr time_t kRestoredTime = 1000000000;

  static void Stamp(const QString& path) {
    const timespec times[2] = {{kRestoredTime, 0}, {kRestoredTime, 0}};
    if (utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) != 0) std::abort();
  }
  static bool Stamped(const QString& path, off_t size, bool folder) {
    struct stat st {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    if (folder ? !S_ISDIR(st.st_mode) : (!S_ISREG(st.st_mode) || st.st_size != size)) return false;
    return st.st_mtim.tv_sec == kRestoredTime && st.st_mtim.tv_nsec == 0;
  }

  QGuiApplication* app_ = nullptr;
  QTemporaryDir dir_{FolderTemplate()};
  QString folder_;
  std::vector<std::pair<const char*, QByteArray>> files_;
  std::unique_ptr<Run> run_;
};

inline void Run::RunToEnd(uint64_t task_limit) {
  platform::DiskFolder folder(World::Get().folder());
  RunContext run(program, variables, data, RunServices{clock, pump, prompter, keys, pads, sound, folder, kGothicFace},
                 pad_records, &screen);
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

}  // namespace fuzz
