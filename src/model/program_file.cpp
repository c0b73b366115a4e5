#include "model/program_file.h"

#include <QStringList>
#include <QStringView>
#include <cmath>
#include <limits>
#include <vector>

#include "model/cp932.h"

namespace {

constexpr int kLinesPerRecord = 5;
const QString kSeparator = QStringLiteral("----- ----- ----- ");

Status Fail(const QString& message) { return Error{message}; }

// The record number of the separator line: the slot in five digits.
void AppendSlotNumber(QString& out, int slot) {
  for (int place = 10000; place > 0; place /= 10) out += QChar(u'0' + slot / place % 10);
}

void AppendNumberLine(QString& out, float value) {
  if (std::trunc(double(value)) == 0)
    out += QLatin1String(" 0 ");  // most positions: no string of its own
  else
    out += NumberLine(value);
}

// The five lines of a slot's record, one by one.
struct RecordLines {
  QString lines[kLinesPerRecord];
};
RecordLines LinesOf(const TaskTable& table, int slot) {
  const TaskRecord& r = table[slot];
  return {{RecordSeparator(slot), r.text, r.link, NumberLine(r.left), NumberLine(r.top)}};
}

}  // namespace

bool ReadNumberLine(QStringView line, float& out) {
  bool ok = false;
  const double v = line.trimmed().toDouble(&ok);
  // Beyond the float range the position would be saved as "inf", which no
  // later read accepts.
  if (!ok || !(std::fabs(v) <= std::numeric_limits<float>::max())) return false;
  out = float(v);
  return true;
}

QString RecordSeparator(int record) {
  QString line = kSeparator;
  AppendSlotNumber(line, record);
  return line;
}

bool IsRecordSeparator(QStringView line) { return line.startsWith(kSeparator); }

QString NumberLine(float value) {
  const double whole = std::trunc(double(value));
  if (whole == 0) return QStringLiteral(" 0 ");
  const QString digits = QString::number(std::fabs(whole), 'f', 0);
  return (whole < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits + u' ';
}

Status SerializeProgram(const TaskTable& table, QByteArray& out) {
  // The whole file in one text and one conversion: a conversion and a few
  // strings for each line made saving slow. Code page 932 has no shift
  // states, so this gives the bytes the lines give one by one.
  const QLatin1String line_end("\r\n");
  QString text;
  text.reserve(kSlotCount * 40);
  std::vector<qsizetype> record_end(kSlotCount);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const TaskRecord& r = table[slot];
    text += kSeparator;
    AppendSlotNumber(text, slot);
    text += line_end;
    text += r.text;
    text += line_end;
    text += r.link;
    text += line_end;
    AppendNumberLine(text, r.left);
    text += line_end;
    AppendNumberLine(text, r.top);
    text += line_end;
    record_end[size_t(slot)] = text.size();
  }
  if (const auto encoded = cp932::Encode(text)) {
    out = *encoded;
    return Ok();
  }
  // Some character has no code. The first record that holds one is found by
  // halving: the records before it convert, and with it they do not.
  int converting = 0, failing = kSlotCount;  // numbers of leading records
  while (failing - converting > 1) {
    const int middle = (converting + failing) / 2;
    if (cp932::Encode(text.left(record_end[size_t(middle - 1)])))
      converting = middle;
    else
      failing = middle;
  }
  const int slot = failing - 1;
  const RecordLines record = LinesOf(table, slot);
  for (const QString& line : record.lines)
    if (!cp932::Encode(line))
      return Fail(QStringLiteral("タスク番号 %1 に保存できない文字が含まれています\r\n%2").arg(slot).arg(line));
  return Fail(QStringLiteral("タスク番号 %1 に保存できない文字が含まれています").arg(slot));  // not reached
}

std::vector<QStringView> SplitRecordLines(QStringView text) {
  std::vector<QStringView> lines;
  lines.reserve(size_t(text.count(u'\n')) + 1);
  for (qsizetype start = 0;;) {
    const qsizetype end = text.indexOf(u'\n', start);
    QStringView line = text.mid(start, (end < 0 ? text.size() : end) - start);
    if (line.endsWith(u'\r')) line.chop(1);
    lines.push_back(line);
    if (end < 0) break;
    start = end + 1;
  }
  if (!lines.empty() && lines.back().isEmpty()) lines.pop_back();
  return lines;
}

Status ParseProgram(const QByteArray& bytes, TaskTable& table) {
  const auto text = cp932::Decode(bytes);
  if (!text) return Fail(QStringLiteral("プログラムファイルの文字コードが正しくありません"));
  // The lines as views into the text; only task texts and links that differ
  // from a free slot's become strings of their own.
  const std::vector<QStringView> lines = SplitRecordLines(*text);
  if (lines.size() < size_t(kSlotCount * kLinesPerRecord))
    return Fail(QStringLiteral("プログラムファイルが途中で終わっています（%1 件のタスクのうち %2 件）")
                    .arg(kSlotCount)
                    .arg(qsizetype(lines.size()) / kLinesPerRecord));

  TaskTable read;
  read.Clear();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const size_t base = size_t(slot) * kLinesPerRecord;  // line 1, the separator, is not checked
    TaskRecord& r = read[slot];
    if (r.text != lines[base + 1]) r.text = lines[base + 1].toString();
    if (r.link != lines[base + 2]) r.link = lines[base + 2].toString();
    if (!ReadNumberLine(lines[base + 3], r.left) || !ReadNumberLine(lines[base + 4], r.top))
      return Fail(QStringLiteral("プログラムファイルの位置が数値ではありません（タスク番号 %1）").arg(slot));
  }
  table = read;
  return Ok();
}
