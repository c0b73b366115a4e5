#include "model/program_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cmath>
#include <limits>

#include "model/cp932.h"
#include "model/system_reason.h"

namespace {

constexpr int kLinesPerRecord = 5;
const QString kSeparator = QStringLiteral("----- ----- ----- ");

FileResult Fail(const QString& message) { return FileResult::Failure(message); }

bool ParsePosition(const QString& line, float& out) {
  bool ok = false;
  const double v = line.trimmed().toDouble(&ok);
  // Beyond the float range the position would be saved as "inf", which no
  // later read accepts.
  if (!ok || !(std::fabs(v) <= std::numeric_limits<float>::max())) return false;
  out = float(v);
  return true;
}

}  // namespace

QString NumberLine(float value) {
  const double whole = std::trunc(double(value));
  if (whole == 0) return QStringLiteral(" 0 ");
  const QString digits = QString::number(std::fabs(whole), 'f', 0);
  return (whole < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits + u' ';
}

FileResult SerializeProgram(const TaskTable& table, QByteArray& out) {
  QByteArray bytes;
  bytes.reserve(kSlotCount * 48);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const TaskRecord& r = table[slot];
    const QString number = (QStringLiteral("0000") + QString::number(slot)).right(5);
    const QString lines[kLinesPerRecord] = {kSeparator + number, r.text, r.link, NumberLine(r.left),
                                            NumberLine(r.top)};
    for (const QString& line : lines) {
      const auto encoded = cp932::Encode(line);
      if (!encoded)
        return Fail(QStringLiteral("タスク番号 %1 に保存できない文字が含まれています\r\n%2")
                        .arg(slot)
                        .arg(line));
      bytes += *encoded;
      bytes += "\r\n";
    }
  }
  out = bytes;
  return FileResult::Success();
}

FileResult ParseProgram(const QByteArray& bytes, TaskTable& table) {
  const auto text = cp932::Decode(bytes);
  if (!text) return Fail(QStringLiteral("プログラムファイルの文字コードが正しくありません"));
  // Accept LF line ends as well as CR LF.
  QStringList lines = text->split(u'\n');
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  if (lines.size() < kSlotCount * kLinesPerRecord)
    return Fail(QStringLiteral("プログラムファイルが途中で終わっています（%1 件のタスクのうち %2 件）")
                    .arg(kSlotCount)
                    .arg(lines.size() / kLinesPerRecord));

  TaskTable read;
  read.Clear();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const qsizetype base = qsizetype(slot) * kLinesPerRecord;  // line 1, the separator, is not checked
    TaskRecord& r = read[slot];
    r.text = lines[base + 1];
    r.link = lines[base + 2];
    if (!ParsePosition(lines[base + 3], r.left) || !ParsePosition(lines[base + 4], r.top))
      return Fail(QStringLiteral("プログラムファイルの位置が数値ではありません（タスク番号 %1）").arg(slot));
  }
  table = read;
  return FileResult::Success();
}

FileResult WriteProgramFile(const TaskTable& table, const QString& path) {
  QByteArray bytes;
  if (FileResult r = SerializeProgram(table, bytes); !r.ok) return r;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return Fail(QStringLiteral("保存に失敗しました\r\n%1\r\n%2")
                    .arg(path, SystemReason(file.errorString())));
  return FileResult::Success();
}

FileResult ReadProgramFile(TaskTable& table, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return Fail(QStringLiteral("ファイルを開けません\r\n%1\r\n%2").arg(path, SystemReason(file.errorString())));
  return ReadProgramFile(table, file, path);
}

FileResult ReadProgramFile(TaskTable& table, QFile& file, const QString& path) {
  const QString too_large = QStringLiteral("ファイルが大きすぎます\r\n%1").arg(path);
  if (file.size() > kMaxProgramFileBytes) return Fail(too_large);
  // A device reports no size: its reading stops one byte past the bound.
  const QByteArray bytes = file.read(kMaxProgramFileBytes + 1);
  if (file.error() != QFileDevice::NoError)
    return Fail(QStringLiteral("ファイルを読み込めません\r\n%1\r\n%2").arg(path, SystemReason(file.errorString())));
  if (bytes.size() > kMaxProgramFileBytes) return Fail(too_large);
  return ParseProgram(bytes, table);
}
