#pragma once
#include <QFile>
#include <QString>
#include <optional>

#include "model/result.h"
#include "platform/folder_file.h"

struct RunContext;

// Every routine and resolver returns its run-time error as a value; only the
// run loop shows it (a box titled "実行時エラー") and ends the run.

// What an operand stands for, found without copying: the operand itself or
// a variable's value (valid until a variable changes), whether it is a
// string, and a number's value.
struct Resolved {
  const QString* text = nullptr;
  bool string = false;
  double number = 0;
};
// Looks a variable name up, then checks the kind and size.
Status Resolve(RunContext& run, const QString& operand, bool numbers_allowed, bool strings_allowed, Resolved& resolved);

// Replaces a variable name by its value, then checks the kind and size.
Status ResolveOperand(RunContext& run, QString& text, bool numbers_allowed, bool strings_allowed);

// Operand slot n (1 to 3) of the executing task, read once per task text.
const QString& Operand(RunContext& run, int n);

// Resolves an operand that must be a number and gives its value.
Status ResolveNumber(RunContext& run, const QString& text, double& value);
// Resolves an operand that must be a string and gives its characters
// between the quotes.
Status ResolveString(RunContext& run, const QString& text, QString& content);

// Stores into a declared variable; reports "変数が見つかりません" otherwise.
Status SetVariableValue(RunContext& run, const QString& name, const QString& value);
// The same with a number, stored as its text.
Status SetVariableNumber(RunContext& run, const QString& name, double value);

// A file named by a task text: a bare name inside Tavrin's own folder (a
// name with a path separator, "." or ".." names no file), opened as a regular
// file without following a link, so nothing outside the folder is reached.
struct TaskFile {
  QString path;
  platform::FolderFile opened;  // the descriptor, or the system's reason
  // A QFile over the descriptor (which it then owns); false when not open.
  bool OpenAs(QFile& file, QIODevice::OpenMode mode);
};
// Fails with "ファイルが見つかりません" when the name is no regular file of the
// folder; otherwise gives the file, open or with the reason it could not be
// opened (a file without read or write permission) for the caller to report.
Status OpenTaskFile(RunContext& run, const QString& name, platform::FolderAccess access, TaskFile& file);
// The whole content of a file opened for reading (empty when it is not open).
QByteArray ReadAll(TaskFile& file);
