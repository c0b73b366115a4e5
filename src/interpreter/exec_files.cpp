// One byte of a file in Tavrin's folder, and the message box.
#include "interpreter/executors.h"
#include "interpreter/numbers.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"
#include "model/catalogue.h"
#include "model/task_text.h"

namespace {

// Writes beyond this would make files of gigabytes from one task.
constexpr double kLastWrittenAddress = 2147483647;

}  // namespace

Status ExecBIN(RunContext& run) {
  const QString name = Operand(run, 1), target = Operand(run, 3);
  double address = 0;
  TRY(ResolveNumber(run, Operand(run, 2), address));
  // Read or write is the template's own wording, never a word in a slot.
  const QString& wording = Wording(run);
  const bool reads = wording.contains(words::ByteRead());
  const bool writes = wording.contains(words::ByteWrite());
  FolderFiles& folder = run.services.folder;
  // The file must be there: BIN never creates one.
  const Result<qint64> size = folder.Size(name);
  TRY(size);
  // An address up to 0.5 rounds to 0 and is refused like 0 itself.
  const double whole = RoundHalfEven(address);
  if (address <= 0 || whole < 1 || (writes && whole > kLastWrittenAddress))
    return Error{QStringLiteral("番地指定が不正です")};
  if (reads) {
    // Past the end of the file, at any address, the byte reads as 0.
    int byte = 0;
    if (whole <= double(*size)) {
      const Result<int> read = folder.ReadByte(name, qint64(whole) - 1);
      TRY(read);
      byte = *read;
    }
    TRY(SetVariableNumber(run, target, byte));
  }
  if (writes) {
    double value = 0;
    TRY(ResolveNumber(run, target, value));
    if (value < 0 || value > 255) return Error{QStringLiteral("書き込む値が不正です")};
    run.bitmaps.Forget(name);  // a picture of the file is stale from now
    TRY(folder.WriteByte(name, qint64(whole) - 1, int(RoundHalfEven(value))));
  }
  return Ok();
}

Status ExecMSG(RunContext& run) {
  QString value = Operand(run, 1);
  TRY(ResolveOperand(run, value, Accepts::kNumberOrString));
  run.services.prompter.Message(kAppTitle, IsString(value) ? StringContent(value) : value);
  return Ok();
}
