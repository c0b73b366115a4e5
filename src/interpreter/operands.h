#pragma once
#include <QFile>
#include <QString>
#include <optional>

#include "platform/folder_file.h"

struct RunContext;

// Shows a box titled "実行時エラー" and clears the run flag.
void ReportError(RunContext& run, const QString& message);

// Replaces a variable name by its value, then checks the kind and size.
// False after it has reported (the caller returns at once).
bool ResolveOperand(RunContext& run, QString& text, bool numbers_allowed, bool strings_allowed);

// Operand slot n of the executing task.
QString Operand(const RunContext& run, int n);

// Resolves an operand that must be a number and gives its value.
bool ResolveNumber(RunContext& run, QString text, double& value);
// Resolves an operand that must be a string and gives its characters
// between the quotes.
bool ResolveString(RunContext& run, QString text, QString& content);

// Stores into a declared variable; reports "変数が見つかりません" otherwise.
bool SetVariableValue(RunContext& run, const QString& name, const QString& value);

// A file named by a task text: a bare name inside Tavrin's own folder (a
// name with a path separator, "." or ".." names no file), opened as a regular
// file without following a link, so nothing outside the folder is reached.
struct TaskFile {
  QString path;
  platform::FolderFile opened;  // the descriptor, or the system's reason
  // A QFile over the descriptor (which it then owns); false when not open.
  bool OpenAs(QFile& file, QIODevice::OpenMode mode);
};
// Reports "ファイルが見つかりません" when the name is no regular file of the
// folder; otherwise gives the file, open or with the reason it could not be
// opened (a file without read or write permission) for the caller to report.
std::optional<TaskFile> OpenTaskFile(RunContext& run, const QString& name, platform::FolderAccess access);
// The whole content of a file opened for reading (empty when it is not open).
QByteArray ReadAll(TaskFile& file);
