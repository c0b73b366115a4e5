// Whole runs of arbitrary programs of 512 records. An input that is a
// program file is run as it reads (the golden programs are the seeds);
// any other input is read as UTF-8 lines taken in pairs, a task text and its
// next link, for slots 0, 1, 2 ... The run has virtual time, a task limit
// and Tavrin's folder with a bitmap, a wave file, a byte file and a program
// for chaining.
#include <QStringView>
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

// Lines of the input in pairs, for as many slots as there are; lines past
// the last slot's pair are not read.
void ReadPairs(const QByteArray& bytes, TaskTable& tasks) {
  tasks.Clear();
  const QString text = QString::fromUtf8(bytes);
  const QStringView all(text);
  qsizetype start = 0;
  auto next_line = [&](QStringView& line) {
    if (start > all.size()) return false;
    const qsizetype end = all.indexOf(u'\n', start);
    line = all.mid(start, (end < 0 ? all.size() : end) - start);
    start = end < 0 ? all.size() + 1 : end + 1;
    return true;
  };
  QStringView task_text, link;
  for (int slot = 0; slot < kSlotCount && next_line(task_text) && next_line(link); ++slot) {
    TaskRecord& r = tasks[slot];
    r.text = task_text.toString();
    r.link = link.toString();
  }
}

// A program file has five lines for each of the 512 slots: input with fewer
// line feeds is read as pairs at once, without decoding it as a program.
bool CouldBeAProgramFile(const QByteArray& bytes) { return bytes.count('\n') + 1 >= qsizetype(kSlotCount) * 5; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  fuzz::Run& r = fuzz::World::Get().FreshRun();
  if (!CouldBeAProgramFile(bytes) || !ParseProgram(bytes, r.program.tasks).ok) ReadPairs(bytes, r.program.tasks);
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
