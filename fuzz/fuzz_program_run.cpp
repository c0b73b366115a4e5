// Whole runs of arbitrary programs of 512 records. An input that is a
// program file is run as it reads (the golden programs are the seeds);
// any other input is read as UTF-8 lines taken in pairs, a task text and its
// next link, for slots 0, 1, 2 ... The run has virtual time, a task limit
// and Tavrin's folder with a bitmap, a wave file, a byte file and a program
// for chaining.
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "fuzz_world.h"
#include "model/program_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::World::Get();
  return 0;
}

namespace {

constexpr uint64_t kTaskLimit = 2000;

void ReadPairs(const QByteArray& bytes, TaskTable& tasks) {
  tasks.Clear();
  const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
  for (qsizetype i = 0; i + 1 < lines.size() && i / 2 < kSlotCount; i += 2) {
    TaskRecord& r = tasks[int(i / 2)];
    r.text = lines[i];
    r.link = lines[i + 1];
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  fuzz::World::Get().RestoreFolder();
  fuzz::Run r;
  if (!ParseProgram(bytes, r.program.tasks).ok) ReadPairs(bytes, r.program.tasks);
  r.RunToEnd(kTaskLimit);
  if (r.prompter.boxes.empty() || r.prompter.boxes.back().text != QStringLiteral("終了しました")) std::abort();
  // What the run left behind still saves and reads back.
  QByteArray saved;
  if (SerializeProgram(r.program.tasks, saved).ok) {
    TaskTable again;
    if (!ParseProgram(saved, again).ok) std::abort();
  }
  return 0;
}
