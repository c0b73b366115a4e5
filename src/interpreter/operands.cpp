#include "interpreter/operands.h"

#include <cerrno>
#include <cmath>

#include "interpreter/numbers.h"
#include "interpreter/run.h"
#include "interpreter/variables.h"
#include "model/task_text.h"

Status ResolveOperand(RunContext& run, QString& text, bool numbers_allowed, bool strings_allowed) {
  if (!text.isEmpty() && text[0] >= u'a' && text[0] <= u'z') {
    if (!run.variables.VariableExists(text)) return Error{QStringLiteral("変数が見つかりません")};
    text = run.variables.GetVariableValue(text);
  }
  const bool string = IsString(text);
  if (!numbers_allowed && !string) return Error{QStringLiteral("数値は使えません")};
  if (!strings_allowed && string) return Error{QStringLiteral("文字列は使えません")};
  if (!string && std::fabs(TextToNumber(text)) > kNumberLimit) return Error{QStringLiteral("数値が無量大数を超えました")};
  return Ok();
}

QString Operand(const RunContext& run, int n) { return GetOperandText(run.Text(), n); }

Status ResolveNumber(RunContext& run, QString text, double& value) {
  TRY(ResolveOperand(run, text, true, false));
  value = TextToNumber(text);
  return Ok();
}

Status ResolveString(RunContext& run, QString text, QString& content) {
  TRY(ResolveOperand(run, text, false, true));
  content = StringContent(text);
  return Ok();
}

Status SetVariableValue(RunContext& run, const QString& name, const QString& value) {
  if (run.variables.SetValue(name, value)) return Ok();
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
