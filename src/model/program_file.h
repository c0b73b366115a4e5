#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

#include "model/result.h"
#include "model/task_table.h"

// The program file: 512 records of five lines (separator, task text, link,
// left, top) in code page 932 with CR LF line ends.

// The whole file as bytes; fails (naming the slot) when a task text holds a
// character that code page 932 cannot store.
Status SerializeProgram(const TaskTable& table, QByteArray& out);
// Replaces the table only when the bytes hold a whole program.
Status ParseProgram(const QByteArray& bytes, TaskTable& table);

// A file larger than any program (a real one is about 20 KB) is refused unread.
inline constexpr qint64 kMaxProgramFileBytes = 4 * 1024 * 1024;

// One number line: the integer part with a leading blank or "-", then a blank.
QString NumberLine(float value);
// A number line read back (surrounding blanks ignored); false when it holds
// no number or one beyond the range of a position.
bool ReadNumberLine(QStringView line, float& out);

// A record's first line: the separator and the record's number in five
// digits (the slot number in a program file).
QString RecordSeparator(int record);
// Whether a line starts as a record's first line (the number is not checked).
bool IsRecordSeparator(QStringView line);
// The lines of a text in record form, as views into it: CR LF or LF ends, a
// last empty line (after the final line end) left out.
std::vector<QStringView> SplitRecordLines(QStringView text);
