#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

#include "model/task_table.h"

// The program file: 512 records of five lines (separator, task text, link,
// left, top) in code page 932 with CR LF line ends.

// What a read or write of a program file came to; it must be looked at.
// Success is said explicitly, so an empty result is no success.
class [[nodiscard]] FileResult {
 public:
  static FileResult Success() { return FileResult(true, {}); }
  static FileResult Failure(QString message) { return FileResult(false, std::move(message)); }

  bool ok;
  QString message;  // for the user when !ok

 private:
  FileResult(bool succeeded, QString text) : ok(succeeded), message(std::move(text)) {}
};

// The whole file as bytes; fails (naming the slot) when a task text holds a
// character that code page 932 cannot store.
FileResult SerializeProgram(const TaskTable& table, QByteArray& out);
// Replaces the table only when the bytes hold a whole program.
FileResult ParseProgram(const QByteArray& bytes, TaskTable& table);

// Writes through a temporary file, so a failed save leaves the old file as it was.
FileResult WriteProgramFile(const TaskTable& table, const QString& path);
// Leaves the table unchanged unless the file was read whole. A file larger
// than any program (a real one is about 20 KB) is refused unread.
FileResult ReadProgramFile(TaskTable& table, const QString& path);
// The same from a file that is already open; `path` names it in messages.
FileResult ReadProgramFile(TaskTable& table, QFile& file, const QString& path);
inline constexpr qint64 kMaxProgramFileBytes = 4 * 1024 * 1024;

// One number line: the integer part with a leading blank or "-", then a blank.
QString NumberLine(float value);
