// One byte of a file in Tavrin's folder, and the message box.
#include <QFile>

#include "interpreter/executors.h"
#include "interpreter/numbers.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"

namespace {

// Addresses beyond this would make files of gigabytes from one task.
constexpr double kLastAddress = 2147483647;

// The byte at 0-based `offset`; 0 past the end of the file.
bool ReadByte(const QString& path, qint64 offset, int& value) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  value = 0;
  char c = 0;
  if (offset < file.size() && file.seek(offset) && file.getChar(&c)) value = static_cast<unsigned char>(c);
  return true;
}

// Writes one byte; a file shorter than `offset` is first lengthened with zero bytes.
bool WriteByte(const QString& path, qint64 offset, int value) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return false;
  if (file.size() < offset && !file.resize(offset)) return false;
  return file.seek(offset) && file.putChar(char(value)) && file.flush();
}

}  // namespace

void ExecBIN(RunContext& run) {
  const QString& text = run.Text();
  const QString name = Operand(run, 1), target = Operand(run, 3);
  double address = 0;
  if (!ResolveNumber(run, Operand(run, 2), address)) return;
  const auto path = ExistingFolderFile(run, name);
  if (!path) return;
  // An address up to 0.5 rounds to 0 and is refused like 0 itself.
  const double whole = RoundHalfEven(address);
  if (address <= 0 || whole < 1 || whole > kLastAddress) {
    ReportError(run, QStringLiteral("番地指定が不正です"));
    return;
  }
  const qint64 offset = qint64(whole) - 1;
  if (text.contains(QStringLiteral("受け取る"))) {
    int byte = 0;
    if (!ReadByte(*path, offset, byte)) {
      ReportError(run, QStringLiteral("ファイルを読み込めません"));
      return;
    }
    if (!SetVariableValue(run, target, NumberToText(byte))) return;
  }
  if (text.contains(QStringLiteral("書き込む"))) {
    double value = 0;
    if (!ResolveNumber(run, target, value)) return;
    if (value < 0 || value > 255) {
      ReportError(run, QStringLiteral("書き込む値が不正です"));
      return;
    }
    if (!WriteByte(*path, offset, int(RoundHalfEven(value))))
      ReportError(run, QStringLiteral("ファイルに書き込めません"));
  }
}

void ExecMSG(RunContext& run) {
  QString value = Operand(run, 1);
  if (!ResolveOperand(run, value, true, true)) return;
  run.services.prompter.Message(kAppTitle, IsString(value) ? StringContent(value) : value);
}
