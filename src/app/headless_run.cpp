#include "app/headless_run.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "interpreter/clocks.h"
#include "interpreter/run.h"
#include "interpreter/run_loop.h"
#include "interpreter/screen.h"
#include "interpreter/variables.h"
#include "model/program.h"
#include "model/program_file.h"
#include "platform/event_pump.h"
#include "platform/folder_file.h"
#include "platform/fonts.h"
#include "platform/program_files.h"

void PrintLine(const QString& line) {
  const QByteArray bytes = line.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);  // boxes appear as they are shown, even if a run hangs
}

namespace {

// Prints each box when it is shown; a CR LF inside a text becomes "\n".
class PrintingPrompter : public Prompter {
 public:
  void Message(const QString& title, const QString& text) override {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    PrintLine(QStringLiteral("box: ") + title + QStringLiteral(": ") + shown);
  }
  bool Ask(const QString& title, const QString& text) override {
    Message(title, text);
    return false;  // the default button, No
  }
};

class HeldKeys : public KeyState {
 public:
  std::set<int> held;
  bool IsDown(int virtual_key) override { return held.count(virtual_key) > 0; }
};

}  // namespace

std::optional<QTemporaryDir> GoOffscreen() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::optional<QTemporaryDir> runtime;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    runtime.emplace();
    if (runtime->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
  }
  return runtime;
}

QString OneLine(const QString& message) {
  return QString(message).replace(QStringLiteral("\r\n"), QStringLiteral(": "));
}

Status RunHeadless(Program& program, const QString& folder_path, const HeadlessOptions& options) {
  // Real time unless asked otherwise: a wait sleeps on the system's clock.
  SystemClock system_clock;
  QtEventPump qt_pump;
  VirtualClock virtual_clock;
  VirtualPump virtual_pump(virtual_clock);
  Clock& clock = options.virtual_time ? static_cast<Clock&>(virtual_clock) : system_clock;
  EventPump& pump = options.virtual_time ? static_cast<EventPump&>(virtual_pump) : qt_pump;

  PrintingPrompter prompter;
  HeldKeys keys;
  keys.held = options.held_keys;
  NoGamePads pads;
  SilentSound sound;
  PadRecords pad_records;
  VariableTable variables;
  DataStore data;
  Screen screen;

  platform::DiskFolder folder(QDir(folder_path).absolutePath());
  RunContext run(program, variables, data, RunServices{clock, pump, prompter, keys, pads, sound, folder, kGothicFace},
                 pad_records, &screen);
  run.task_limit = options.max_tasks;
  RunTasks(run);
  if (run.failed_slot >= 0) PrintLine(QStringLiteral("error at: %1: %2").arg(run.failed_slot).arg(run.failed_text));
  if (run.stopped_by_limit) PrintLine(QStringLiteral("stopped: task limit"));
  FinishRun(run);

  // The panels' rows, exactly as the panels show them.
  variables.Announce();
  data.Announce();
  PrintLine(QStringLiteral("variables:"));
  for (int row = 0; row < variables.rowCount(); ++row)
    PrintLine(variables.data(variables.index(row), Qt::DisplayRole).toString());
  PrintLine(QStringLiteral("data:"));
  for (int row = 0; row < data.rowCount(); ++row) PrintLine(data.data(data.index(row), Qt::DisplayRole).toString());

  if (!options.screen_png.isEmpty()) {
    // Through the checked writer, like the program: never onto a FIFO or a device.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!screen.drawing.save(&buffer, "PNG")) return Error{QStringLiteral("cannot make the screen's PNG")};
    TRY(platform::WritePickedFile(options.screen_png, png));
  }
  // The run's program as the run left it: after a merge, the chained one.
  if (!options.save.isEmpty()) TRY(WriteProgramFile(run.program.tasks, options.save));
  return Ok();
}
