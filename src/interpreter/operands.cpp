#include "interpreter/operands.h"

#include <cerrno>
#include <cmath>

#include "interpreter/numbers.h"
#include "interpreter/run.h"
#include "interpreter/variables.h"
#include "model/task_text.h"

const QString& Operand(RunContext& run, int n) { return run.readings.Operand(run.slot, run.Text(), n); }

const QString& OperandAfterFirstPair(RunContext& run, int n) {
  return run.readings.OperandAfterFirstPair(run.slot, run.Text(), n);
}

const CoordinatePair& Pair(RunContext& run, int n) { return run.readings.Pair(run.slot, run.Text(), n); }

const Expression& ExpressionOf(RunContext& run, const QString& operators) {
  return run.readings.ExpressionOf(run.slot, run.Text(), operators);
}

const Element& ElementOf(RunContext& run) { return run.readings.ElementOf(run.slot, run.Text()); }

const QString& Wording(RunContext& run) { return run.readings.WordingOf(run.slot, run.Text()); }

int FindNamedTask(RunContext& run, Instruction head, int n) {
  return run.readings.FindNamedTask(run.tasks(), run.slot, run.Text(), head, n);
}

Result<Resolved> Resolve(RunContext& run, const QString& operand, Accepts kinds) {
  const QString* text = &operand;
  if (!operand.isEmpty() && operand[0] >= u'a' && operand[0] <= u'z') {
    text = run.variables.Find(operand);
    if (!text) return Error{kNoSuchVariable};
  }
  const bool string = IsString(*text);
  if (kinds == Accepts::kString && !string) return Error{QStringLiteral("数値は使えません")};
  if (kinds == Accepts::kNumber && string) return Error{QStringLiteral("文字列は使えません")};
  const double number = string ? 0 : TextToNumber(*text);
  if (std::fabs(number) > kNumberLimit) return Error{QStringLiteral("数値が無量大数を超えました")};
  return Resolved{text, string, number};
}

Status ResolveOperand(RunContext& run, QString& text, Accepts kinds) {
  const Result<Resolved> resolved = Resolve(run, text, kinds);
  TRY(resolved);
  if (resolved->text != &text) text = *resolved->text;
  return Ok();
}

Status ResolveNumber(RunContext& run, const QString& text, double& value) {
  const Result<Resolved> resolved = Resolve(run, text, Accepts::kNumber);
  TRY(resolved);
  value = resolved->number;
  return Ok();
}

Status ResolveNumbers(RunContext& run, std::initializer_list<NumberOperand> operands) {
  for (const NumberOperand& operand : operands) TRY(ResolveNumber(run, operand.text, operand.value));
  return Ok();
}

Status ResolveString(RunContext& run, const QString& text, QString& content) {
  const Result<Resolved> resolved = Resolve(run, text, Accepts::kString);
  TRY(resolved);
  content = StringContent(*resolved->text);
  return Ok();
}

Status SetVariableValue(RunContext& run, const QString& name, const QString& value) {
  if (run.variables.SetValue(name, value)) return Ok();
  return Error{kNoSuchVariable};
}

Status SetVariableNumber(RunContext& run, const QString& name, double value) {
  if (run.variables.SetValue(name, FormatNumber(value))) return Ok();
  return Error{kNoSuchVariable};
}

bool TaskFile::OpenAs(QFile& file, QIODevice::OpenMode mode) {
  if (!opened.fd) return false;
  return file.open(opened.fd.Release(), mode, QFileDevice::AutoCloseHandle);
}

Status OpenTaskFile(RunContext& run, const QString& name, platform::FolderAccess access, TaskFile& file) {
  // The backslash is refused too: it separates folders where programs come from.
  if (!name.contains(u'\\')) {
    file = TaskFile{run.services.folder + u'/' + name, platform::OpenFolderFile(run.services.folder, name, access)};
    if (file.opened.error != ENOENT) return Ok();
  }
  return Error{QStringLiteral("ファイルが見つかりません")};
}

QByteArray ReadAll(TaskFile& task_file) {
  QFile file;
  return task_file.OpenAs(file, QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
