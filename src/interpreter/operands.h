#pragma once
#include <QString>
#include <optional>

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

// The path of a file named by a task text: a bare name inside Tavrin's own
// folder. A name with a path separator, "." or ".." names no file.
std::optional<QString> FolderFile(const RunContext& run, const QString& name);
// The path when such a file exists; otherwise reports "ファイルが見つかりません".
std::optional<QString> ExistingFolderFile(RunContext& run, const QString& name);
