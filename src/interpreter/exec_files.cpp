// One byte of a file in Tavrin's folder, and the message box.
#include <QFile>

#include "interpreter/executors.h"
#include "interpreter/numbers.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"
#include "model/catalogue.h"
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

Status ExecBIN(RunContext& run) {
  const QString name = Operand(run, 1), target = Operand(run, 3);
  double address = 0;
  TRY(ResolveNumber(run, Operand(run, 2), address));
  // Read or write is the template's own wording, never a word in a slot.
  const QString& wording = Wording(run);
  const bool reads = wording.contains(words::ByteRead());
  const bool writes = wording.contains(words::ByteWrite());
  // Opened without creating, so a file that went away is not made again.
  TaskFile task_file;
  TRY(OpenTaskFile(run, name, writes ? platform::FolderAccess::kReadWrite : platform::FolderAccess::kRead, task_file));
  QFile file;
  task_file.OpenAs(file, writes ? QIODevice::ReadWrite : QIODevice::ReadOnly);
  // An address up to 0.5 rounds to 0 and is refused like 0 itself.
  const double whole = RoundHalfEven(address);
  if (address <= 0 || whole < 1 || whole > kLastAddress) {
    return Error{QStringLiteral("番地指定が不正です")};
  }
  const qint64 offset = qint64(whole) - 1;
  if (reads) {
    int byte = 0;
    if (!ReadByte(file, offset, byte)) {
      return Error{QStringLiteral("ファイルを読み込めません")};
    }
    TRY(SetVariableNumber(run, target, byte));
  }
  if (writes) {
    double value = 0;
    TRY(ResolveNumber(run, target, value));
    if (value < 0 || value > 255) {
      return Error{QStringLiteral("書き込む値が不正です")};
    }
    if (!WriteByte(file, offset, int(RoundHalfEven(value)))) return Error{QStringLiteral("ファイルに書き込めません")};
  }
  return Ok();
}

Status ExecMSG(RunContext& run) {
  QString value = Operand(run, 1);
  TRY(ResolveOperand(run, value, Accepts::kNumberOrString));
  run.services.prompter.Message(kAppTitle, IsString(value) ? StringContent(value) : value);
  return Ok();
}
