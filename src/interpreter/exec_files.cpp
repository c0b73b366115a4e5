// One byte of a file in Tavrin's folder, and the message box.
#include <QFile>

#include "interpreter/executors.h"
#include "interpreter/numbers.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"
#include "model/task_text.h"

namespace {

// Addresses beyond this would make files of gigabytes from one task.
constexpr double kLastAddress = 2147483647;

// The byte at 0-based `offset`; 0 past the end of the file.
bool ReadByte(QFile& file, qint64 offset, int& value) {
  if (!file.isOpen()) return false;
  value = 0;
  char c = 0;
  if (offset < file.size() && file.seek(offset) && file.getChar(&c)) value = static_cast<unsigned char>(c);
  return true;
}

// Writes one byte; a file shorter than `offset` is first lengthened with zero bytes.
bool WriteByte(QFile& file, qint64 offset, int value) {
  if (!file.isOpen()) return false;
  if (file.size() < offset && !file.resize(offset)) return false;
  return file.seek(offset) && file.putChar(char(value)) && file.flush();
}

}  // namespace

void ExecBIN(RunContext& run) {
  const QString& text = run.Text();
  const QString name = Operand(run, 1), target = Operand(run, 3);
  double address = 0;
  if (!ResolveNumber(run, Operand(run, 2), address)) return;
  // Read or write is the template's own wording, never a word in a slot.
  const QString wording = FixedWording(text);
  const bool reads = wording.contains(QStringLiteral("受け取る"));
  const bool writes = wording.contains(QStringLiteral("書き込む"));
  // Opened without creating, so a file that went away is not made again.
  auto task_file = OpenTaskFile(run, name, writes ? platform::FolderAccess::kReadWrite : platform::FolderAccess::kRead);
  if (!task_file) return;
  QFile file;
  task_file->OpenAs(file, writes ? QIODevice::ReadWrite : QIODevice::ReadOnly);
  // An address up to 0.5 rounds to 0 and is refused like 0 itself.
  const double whole = RoundHalfEven(address);
  if (address <= 0 || whole < 1 || whole > kLastAddress) {
    ReportError(run, QStringLiteral("番地指定が不正です"));
    return;
  }
  const qint64 offset = qint64(whole) - 1;
  if (reads) {
    int byte = 0;
    if (!ReadByte(file, offset, byte)) {
      ReportError(run, QStringLiteral("ファイルを読み込めません"));
      return;
    }
    if (!SetVariableValue(run, target, NumberToText(byte))) return;
  }
  if (writes) {
    double value = 0;
    if (!ResolveNumber(run, target, value)) return;
    if (value < 0 || value > 255) {
      ReportError(run, QStringLiteral("書き込む値が不正です"));
      return;
    }
    if (!WriteByte(file, offset, int(RoundHalfEven(value))))
      ReportError(run, QStringLiteral("ファイルに書き込めません"));
  }
}

void ExecMSG(RunContext& run) {
  QString value = Operand(run, 1);
  if (!ResolveOperand(run, value, true, true)) return;
  run.services.prompter.Message(kAppTitle, IsString(value) ? StringContent(value) : value);
}
