// Whole runs of arbitrary programs. The input is read as UTF-8 lines taken
// in pairs, a task text and its next link, for slots 0, 1, 2 ... (the seeds
// are the golden programs written so); an input that is a whole program
// file is run as it reads. The run has virtual time, a task limit and
// Tavrin's folder with a bitmap, a wave file, a byte file and a program for
// chaining.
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

// Long enough for loops, calls and chains to meet; short enough that the
// fuzzer tries over a thousand programs a second. Filling the tables to
// their limits takes thousands of tasks: unit tests cover those.
constexpr uint64_t kTaskLimit = 100;

// Lines of the input in pairs, for as many slots as there are; lines past
// the last slot's pair are not read. Slots past the last pair keep the new
// program's start task, joint and free slots.
void ReadPairs(const QByteArray& bytes, TaskTable& tasks) {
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
  if (!CouldBeAProgramFile(bytes) || !ParseProgram(bytes, r.program.tasks).ok()) ReadPairs(bytes, r.program.tasks);
  r.RunToEnd(kTaskLimit);
  if (r.prompter.boxes.empty() || r.prompter.boxes.back().text != QStringLiteral("終了しました")) std::abort();
  return 0;
}
