#include "interpreter/operands.h"

#include <cerrno>
#include <cmath>

#include "interpreter/numbers.h"
#include "interpreter/run.h"
#include "interpreter/variables.h"
#include "model/task_text.h"

Status Resolve(RunContext& run, const QString& operand, bool numbers_allowed, bool strings_allowed,
               Resolved& resolved) {
  const QString* text = &operand;
  if (!operand.isEmpty() && operand[0] >= u'a' && operand[0] <= u'z') {
    text = run.variables.Find(operand);
    if (!text) return Error{QStringLiteral("変数が見つかりません")};
  }
  const bool string = IsString(*text);
  if (!numbers_allowed && !string) return Error{QStringLiteral("数値は使えません")};
  if (!strings_allowed && string) return Error{QStringLiteral("文字列は使えません")};
  const double number = string ? 0 : TextToNumber(*text);
  if (std::fabs(number) > kNumberLimit) return Error{QStringLiteral("数値が無量大数を超えました")};
  resolved = Resolved{text, string, number};
  return Ok();
}

Status ResolveOperand(RunContext& run, QString& text, bool numbers_allowed, bool strings_allowed) {
  Resolved resolved;
  TRY(Resolve(run, text, numbers_allowed, strings_allowed, resolved));
  if (resolved.text != &text) text = *resolved.text;
  return Ok();
}

const QString& Operand(RunContext& run, int n) { return run.readings.Operand(run.slot, run.Text(), n); }

Status ResolveNumber(RunContext& run, const QString& text, double& value) {
  Resolved resolved;
  TRY(Resolve(run, text, true, false, resolved));
  value = resolved.number;
  return Ok();
}

Status ResolveString(RunContext& run, const QString& text, QString& content) {
  Resolved resolved;
  TRY(Resolve(run, text, false, true, resolved));
  content = StringContent(*resolved.text);
  return Ok();
}

Status SetVariableValue(RunContext& run, const QString& name, const QString& value) {
  if (run.variables.SetValue(name, value)) return Ok();
  return Error{QStringLiteral("変数が見つかりません")};
}

Status SetVariableNumber(RunContext& run, const QString& name, double value) {
  if (run.variables.SetValue(name, FormatNumber(value))) return Ok();
  return Error{QStringLiteral("変数が見つかりません")};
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
