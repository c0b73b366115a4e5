// Writes the golden programs of tests/programs from the catalogue's
// templates, so that their task texts are exactly what the dialogs write.
//   make-programs DIR
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "model/catalogue.h"
#include "model/program_file.h"
#include "platform/program_files.h"

namespace {

QString T(const QString& mnemonic, const QString& variant, const std::vector<Field>& fields = {}) {
  const TaskTemplate* t = FindTemplate(mnemonic, variant);
  if (!t) {
    std::fprintf(stderr, "no template %s %s\n", qPrintable(mnemonic), qPrintable(variant));
    std::exit(1);
  }
  return ComposeTaskText(t->pattern, fields);
}
QString T1(const QString& mnemonic, const QString& s1, const QString& variant = {}) {
  return T(mnemonic, variant, {{"S1", s1}});
}

// Lays texts into consecutive slots from `first`, each linked to the next;
// the last links to `last_link`. Boxes go down the canvas in a column.
void Lay(TaskTable& table, int first, const QStringList& texts, int last_link) {
  for (int i = 0; i < texts.size(); ++i) {
    TaskRecord& r = table[first + i];
    r.text = texts[i];
    r.link = QString::number(i + 1 < texts.size() ? first + i + 1 : last_link);
    r.left = float(first < 100 ? 20 : 300);
    r.top = float(20 + 60 * i);
  }
}

// The start task, then the main chain, ending in a joint.
TaskTable MainChain(const QStringList& texts) {
  TaskTable table;
  table.Clear();
  QStringList all = QStringList{kStartText} + texts;
  all << kJointText;
  Lay(table, 0, all, -1);
  return table;
}

bool WriteBytes(const QDir& dir, const QString& name, const QByteArray& bytes) {
  QFile file(dir.filePath(name));
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A bitmap of 8 x 8 white pixels, 24 bits, bottom-up.
QByteArray WhiteBitmap() {
  const int side = 8, row = side * 3, pixels = row * side;
  auto le = [](QByteArray& out, quint32 v, int n) {
    for (int i = 0; i < n; ++i) out += char((v >> (8 * i)) & 0xFF);
  };
  QByteArray b("BM");
  le(b, 54 + pixels, 4);
  le(b, 0, 4);
  le(b, 54, 4);
  le(b, 40, 4);
  le(b, side, 4);
  le(b, side, 4);
  le(b, 1, 2);
  le(b, 24, 2);
  for (int i = 0; i < 6; ++i) le(b, 0, 4);
  return b + QByteArray(pixels, char(0xFF));
}

bool Write(const QDir& dir, const QString& name, const TaskTable& table) {
  const Status r = WriteProgramFile(table, dir.filePath(name));
  if (!r.ok()) std::fprintf(stderr, "%s\n", r.message().toUtf8().constData());
  return r.ok();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-programs DIR\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  bool ok = true;

  // The typical road: a variable declared, then given a value.
  ok &= Write(dir, "road.tvr", MainChain({T1("VAR", "a"), T("MOV", "number", {{"S1", "a"}, {"S2", "4"}})}));

  // Counting to 5 with a label and a condition; every count goes to the data store.
  ok &= Write(
      dir, "count.tvr",
      MainChain({T1("VAR", "i"), T("MOV", "number", {{"S1", "i"}, {"S2", "0"}}), T1("LBL", "top"),
                 T("INC", "", {{"S1", "i"}, {"S2", "1"}}), T1("DAT", "i", "variable"),
                 T("CMP", "", {{"L", "i"}, {"OP", "＜"}, {"R", "5"}, {"S2", "top"}}), T1("MSG", "i", "variable")}));

  // A function that doubles n, called twice.
  {
    TaskTable table = MainChain({T1("VAR", "n"), T("MOV", "number", {{"S1", "n"}, {"S2", "3"}}), T1("CLL", "dbl"),
                                 T1("CLL", "dbl"), T1("MSG", "n", "variable"), "END：プログラムを終了する"});
    Lay(table, 100,
        {T1("FUN", "dbl"), T("CAL", "", {{"L", "n"}, {"OP", "×"}, {"R", "2"}, {"S2", "n"}}), "RET：関数から脱出する"},
        -1);
    ok &= Write(dir, "function.tvr", table);
  }

  // Chaining: the data store, the data line and the variables carry over.
  ok &= Write(dir, "merge_first.tvr",
              MainChain({T1("VAR", "a"), T1("DAT", "5", "number"), T1("DAT", "\"ab\"", "string"), T1("RED", "a"),
                         T1("MRG", "merge_second.tvr")}));
  ok &= Write(dir, "merge_second.tvr", MainChain({T1("RED", "a"), T1("MSG", "a", "variable")}));

  // One byte written past the end of a file and read back.
  {
    QFile bytes(dir.filePath("bytes.bin"));
    ok &= bytes.open(QIODevice::WriteOnly) && bytes.write("TVR") == 3;
  }
  ok &=
      Write(dir, "bin.tvr",
            MainChain({T1("VAR", "b"), T1("VAR", "c"),
                       T("BIN", "write-number", {{"S1", "bytes.bin"}, {"S2", "6"}, {"S3", "65"}}),
                       T("BIN", "read", {{"S1", "bytes.bin"}, {"S2", "6"}, {"S3", "b"}}),
                       T("BIN", "read", {{"S1", "bytes.bin"}, {"S2", "5"}, {"S3", "c"}}), T1("MSG", "b", "variable")}));

  // A run-time error: its box comes before the finish message.
  ok &= Write(dir, "error.tvr",
              MainChain({T1("VAR", "s"), T("MOV", "string", {{"S1", "s"}, {"S2", "\"x\""}}),
                         T("INC", "", {{"S1", "s"}, {"S2", "1"}}), T1("MSG", "s", "variable")}));
  // Words and operators are read from their own slots: an operator inside a
  // string, a file named like the other form's wording, a mode word as a file
  // name, a colour name as the string shown. The data store shows what ran.
  ok &= WriteBytes(dir, "受け取る.bin", "ABC") && WriteBytes(dir, "書き込む.bin", "ABC");
  ok &= WriteBytes(dir, "XOR.bmp", WhiteBitmap());
  ok &=
      Write(dir, "own_slots.tvr",
            MainChain({T1("VAR", "s"), T1("VAR", "b"), T1("VAR", "c"), T1("VAR", "p"), T1("VAR", "x"),
                       T("MOV", "string", {{"S1", "s"}, {"S2", "\"x＜y\""}}),
                       T("CMP", "", {{"L", "s"}, {"OP", "＝"}, {"R", "\"x＜y\""}, {"S2", "equal"}}),
                       T1("DAT", "\"not equal\"", "string"), T1("LBL", "equal"),
                       T("MOV", "string", {{"S1", "s"}, {"S2", "\"a＝b\""}}),
                       T("CMP", "", {{"L", "s"}, {"OP", "≠"}, {"R", "\"a＝b\""}, {"S2", "differ"}}),
                       T1("DAT", "\"same\"", "string"), T1("LBL", "differ"),
                       T("BIN", "write-number", {{"S1", "受け取る.bin"}, {"S2", "2"}, {"S3", "90"}}),
                       T("BIN", "read", {{"S1", "受け取る.bin"}, {"S2", "2"}, {"S3", "b"}}),
                       T("BIN", "read", {{"S1", "書き込む.bin"}, {"S2", "10"}, {"S3", "c"}}),
                       T("PUT", "", {{"X", "0"}, {"Y", "0"}, {"S1", "XOR.bmp"}, {"S2", "COPY"}}),
                       T("PNT", "", {{"X", "0"}, {"Y", "0"}, {"S1", "p"}}), T1("DAT", "p", "variable"),
                       T("POS", "string", {{"X", "0"}, {"Y", "100"}, {"S1", "\"黄色\""}, {"S2", "72"}, {"S3", "青色"}}),
                       // The first lit pixel along a row through the text gives its colour.
                       T("MOV", "number", {{"S1", "x"}, {"S2", "0"}}), T1("LBL", "scan"),
                       T("PNT", "", {{"X", "x"}, {"Y", "140"}, {"S1", "p"}}),
                       T("CMP", "", {{"L", "p"}, {"OP", "≠"}, {"R", "0"}, {"S2", "lit"}}),
                       T("INC", "", {{"S1", "x"}, {"S2", "1"}}),
                       T("CMP", "", {{"L", "x"}, {"OP", "＜"}, {"R", "300"}, {"S2", "scan"}}), T1("LBL", "lit"),
                       T1("DAT", "p", "variable")}));
  return ok ? 0 : 1;
}
