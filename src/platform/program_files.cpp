/*
 * Links the program file format to the picked-file layer: reading takes bounded bytes and parses
 * them into the table, and writing serializes the table and then writes the bytes.
 */
#include "platform/program_files.h"

#include "platform/folder_file.h"

Status ReadProgramFile(TaskTable& table, const QString& path) {
  const Result<QByteArray> bytes = platform::ReadPickedFile(path, kMaxProgramFileBytes);
  TRY(bytes);
  return ParseProgram(*bytes, table);
}

Status WriteProgramFile(const TaskTable& table, const QString& path) {
  QByteArray bytes;
  TRY(SerializeProgram(table, bytes));
  return platform::WritePickedFile(path, bytes);
}
