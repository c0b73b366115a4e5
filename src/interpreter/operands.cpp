#include "interpreter/operands.h"

#include <cerrno>
#include <cmath>

#include "interpreter/numbers.h"
#include "interpreter/run.h"
#include "interpreter/variables.h"
#include "model/task_text.h"

void ReportError(RunContext& run, const QString& message) {
  run.services.prompter.Message(QStringLiteral("実行時エラー"), message);
  run.running = false;
}

bool ResolveOperand(RunContext& run, QString& text, bool numbers_allowed, bool strings_allowed) {
  if (!text.isEmpty() && text[0] >= u'a' && text[0] <= u'z') {
    if (!run.variables.VariableExists(text)) {
      ReportError(run, QStringLiteral("変数が見つかりません"));
      return false;
    }
    text = run.variables.GetVariableValue(text);
  }
  const bool string = IsString(text);
  if (!numbers_allowed && !string) {
    ReportError(run, QStringLiteral("数値は使えません"));
    return false;
  }
  if (!strings_allowed && string) {
    ReportError(run, QStringLiteral("文字列は使えません"));
    return false;
  }
  if (!string && std::fabs(TextToNumber(text)) > kNumberLimit) {
    ReportError(run, QStringLiteral("数値が無量大数を超えました"));
    return false;
  }
  return true;
}

QString Operand(const RunContext& run, int n) { return GetOperandText(run.Text(), n); }

bool ResolveNumber(RunContext& run, QString text, double& value) {
  if (!ResolveOperand(run, text, true, false)) return false;
  value = TextToNumber(text);
  return true;
}

bool ResolveString(RunContext& run, QString text, QString& content) {
  if (!ResolveOperand(run, text, false, true)) return false;
  content = StringContent(text);
  return true;
}

bool SetVariableValue(RunContext& run, const QString& name, const QString& value) {
  if (run.variables.SetValue(name, value)) return true;
  ReportError(run, QStringLiteral("変数が見つかりません"));
  return false;
}

bool TaskFile::OpenAs(QFile& file, QIODevice::OpenMode mode) {
  if (!opened.fd) return false;
  return file.open(opened.fd.Release(), mode, QFileDevice::AutoCloseHandle);
}

std::optional<TaskFile> OpenTaskFile(RunContext& run, const QString& name, platform::FolderAccess access) {
  // The backslash is refused too: it separates folders where programs come from.
  if (!name.contains(u'\\')) {
    TaskFile file{run.services.folder + u'/' + name, platform::OpenFolderFile(run.services.folder, name, access)};
    if (file.opened.error != ENOENT) return file;
  }
  ReportError(run, QStringLiteral("ファイルが見つかりません"));
  return std::nullopt;
}

QByteArray ReadAll(TaskFile& task_file) {
  QFile file;
  return task_file.OpenAs(file, QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
