// Writes the golden programs of tests/programs from the catalogue's
// templates, so that their task texts are exactly what the dialogs write.
//   make-programs DIR
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "model/catalogue.h"
#include "model/program_file.h"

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

bool Write(const QDir& dir, const QString& name, const TaskTable& table) {
  const FileResult r = WriteProgramFile(table, dir.filePath(name));
  if (!r.ok) std::fprintf(stderr, "%s\n", r.message.toUtf8().constData());
  return r.ok;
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
  ok &= Write(dir, "road.tvr",
              MainChain({T1("VAR", "a"), T("MOV", "number", {{"S1", "a"}, {"S2", "4"}})}));

  // Counting to 5 with a label and a condition; every count goes to the data store.
  ok &= Write(dir, "count.tvr",
              MainChain({T1("VAR", "i"), T("MOV", "number", {{"S1", "i"}, {"S2", "0"}}), T1("LBL", "top"),
                         T("INC", "", {{"S1", "i"}, {"S2", "1"}}), T1("DAT", "i", "variable"),
                         T("CMP", "", {{"L", "i"}, {"OP", "＜"}, {"R", "5"}, {"S2", "top"}}),
                         T1("MSG", "i", "variable")}));

  // A function that doubles n, called twice.
  {
    TaskTable table = MainChain({T1("VAR", "n"), T("MOV", "number", {{"S1", "n"}, {"S2", "3"}}), T1("CLL", "dbl"),
                                 T1("CLL", "dbl"), T1("MSG", "n", "variable"), "END：プログラムを終了する"});
    Lay(table, 100,
        {T1("FUN", "dbl"), T("CAL", "", {{"L", "n"}, {"OP", "×"}, {"R", "2"}, {"S2", "n"}}), "RET：関数から脱出する"}, -1);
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
  ok &= Write(dir, "bin.tvr",
              MainChain({T1("VAR", "b"), T1("VAR", "c"),
                         T("BIN", "write-number", {{"S1", "bytes.bin"}, {"S2", "6"}, {"S3", "65"}}),
                         T("BIN", "read", {{"S1", "bytes.bin"}, {"S2", "6"}, {"S3", "b"}}),
                         T("BIN", "read", {{"S1", "bytes.bin"}, {"S2", "5"}, {"S3", "c"}}),
                         T1("MSG", "b", "variable")}));

  // A run-time error: its box comes before the finish message.
  ok &= Write(dir, "error.tvr",
              MainChain({T1("VAR", "s"), T("MOV", "string", {{"S1", "s"}, {"S2", "\"x\""}}),
                         T("INC", "", {{"S1", "s"}, {"S2", "1"}}), T1("MSG", "s", "variable")}));
  return ok ? 0 : 1;
}
