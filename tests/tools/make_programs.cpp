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
#include "program_builder.h"

namespace {

// The start task, then the main chain, ending in a joint.
TaskTable MainChain(const QStringList& texts) {
  TaskTable table;
  Chain(table, texts);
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
  ok &= Write(dir, "road.tvr",
              MainChain({TaskText("VAR", {{"S1", "a"}}), TaskText("MOV", {{"S1", "a"}, {"S2", "4"}}, "number")}));

  // Counting to 5 with a label and a condition; every count goes to the data store.
  ok &= Write(dir, "count.tvr",
              MainChain({TaskText("VAR", {{"S1", "i"}}), TaskText("MOV", {{"S1", "i"}, {"S2", "0"}}, "number"),
                         TaskText("LBL", {{"S1", "top"}}), TaskText("INC", {{"S1", "i"}, {"S2", "1"}}),
                         TaskText("DAT", {{"S1", "i"}}, "variable"),
                         TaskText("CMP", {{"L", "i"}, {"OP", "＜"}, {"R", "5"}, {"S2", "top"}}),
                         TaskText("MSG", {{"S1", "i"}}, "variable")}));

  // A function that doubles n, called twice.
  {
    TaskTable table = MainChain({TaskText("VAR", {{"S1", "n"}}), TaskText("MOV", {{"S1", "n"}, {"S2", "3"}}, "number"),
                                 TaskText("CLL", {{"S1", "dbl"}}), TaskText("CLL", {{"S1", "dbl"}}),
                                 TaskText("MSG", {{"S1", "n"}}, "variable"), "END：プログラムを終了する"});
    Lay(table, 100,
        {TaskText("FUN", {{"S1", "dbl"}}), TaskText("CAL", {{"L", "n"}, {"OP", "×"}, {"R", "2"}, {"S2", "n"}}),
         "RET：関数から脱出する"},
        -1, 300);
    ok &= Write(dir, "function.tvr", table);
  }

  // Chaining: the data store, the data line and the variables carry over.
  ok &= Write(dir, "merge_first.tvr",
              MainChain({TaskText("VAR", {{"S1", "a"}}), TaskText("DAT", {{"S1", "5"}}, "number"),
                         TaskText("DAT", {{"S1", "\"ab\""}}, "string"), TaskText("RED", {{"S1", "a"}}),
                         TaskText("MRG", {{"S1", "merge_second.tvr"}})}));
  ok &= Write(dir, "merge_second.tvr",
              MainChain({TaskText("RED", {{"S1", "a"}}), TaskText("MSG", {{"S1", "a"}}, "variable")}));

  // One byte written past the end of a file and read back.
  {
    QFile bytes(dir.filePath("bytes.bin"));
    ok &= bytes.open(QIODevice::WriteOnly) && bytes.write("TVR") == 3;
  }
  ok &= Write(dir, "bin.tvr",
              MainChain({TaskText("VAR", {{"S1", "b"}}), TaskText("VAR", {{"S1", "c"}}),
                         TaskText("BIN", {{"S1", "bytes.bin"}, {"S2", "6"}, {"S3", "65"}}, "write-number"),
                         TaskText("BIN", {{"S1", "bytes.bin"}, {"S2", "6"}, {"S3", "b"}}, "read"),
                         TaskText("BIN", {{"S1", "bytes.bin"}, {"S2", "5"}, {"S3", "c"}}, "read"),
                         TaskText("MSG", {{"S1", "b"}}, "variable")}));

  // A run-time error: its box comes before the finish message.
  ok &= Write(dir, "error.tvr",
              MainChain({TaskText("VAR", {{"S1", "s"}}), TaskText("MOV", {{"S1", "s"}, {"S2", "\"x\""}}, "string"),
                         TaskText("INC", {{"S1", "s"}, {"S2", "1"}}), TaskText("MSG", {{"S1", "s"}}, "variable")}));
  // Words and operators are read from their own slots: an operator inside a
  // string, a file named like the other form's wording, a mode word as a file
  // name, a colour name as the string shown. The data store shows what ran.
  ok &= WriteBytes(dir, "受け取る.bin", "ABC") && WriteBytes(dir, "書き込む.bin", "ABC");
  ok &= WriteBytes(dir, "XOR.bmp", WhiteBitmap());
  ok &= Write(
      dir, "own_slots.tvr",
      MainChain(
          {TaskText("VAR", {{"S1", "s"}}), TaskText("VAR", {{"S1", "b"}}), TaskText("VAR", {{"S1", "c"}}),
           TaskText("VAR", {{"S1", "p"}}), TaskText("VAR", {{"S1", "x"}}),
           TaskText("MOV", {{"S1", "s"}, {"S2", "\"x＜y\""}}, "string"),
           TaskText("CMP", {{"L", "s"}, {"OP", "＝"}, {"R", "\"x＜y\""}, {"S2", "equal"}}),
           TaskText("DAT", {{"S1", "\"not equal\""}}, "string"), TaskText("LBL", {{"S1", "equal"}}),
           TaskText("MOV", {{"S1", "s"}, {"S2", "\"a＝b\""}}, "string"),
           TaskText("CMP", {{"L", "s"}, {"OP", "≠"}, {"R", "\"a＝b\""}, {"S2", "differ"}}),
           TaskText("DAT", {{"S1", "\"same\""}}, "string"), TaskText("LBL", {{"S1", "differ"}}),
           TaskText("BIN", {{"S1", "受け取る.bin"}, {"S2", "2"}, {"S3", "90"}}, "write-number"),
           TaskText("BIN", {{"S1", "受け取る.bin"}, {"S2", "2"}, {"S3", "b"}}, "read"),
           TaskText("BIN", {{"S1", "書き込む.bin"}, {"S2", "10"}, {"S3", "c"}}, "read"),
           TaskText("PUT", {{"X", "0"}, {"Y", "0"}, {"S1", "XOR.bmp"}, {"S2", "COPY"}}),
           TaskText("PNT", {{"X", "0"}, {"Y", "0"}, {"S1", "p"}}), TaskText("DAT", {{"S1", "p"}}, "variable"),
           TaskText("POS", {{"X", "0"}, {"Y", "100"}, {"S1", "\"黄色\""}, {"S2", "72"}, {"S3", "青色"}}, "string"),
           // The first lit pixel along a row through the text gives its colour.
           TaskText("MOV", {{"S1", "x"}, {"S2", "0"}}, "number"), TaskText("LBL", {{"S1", "scan"}}),
           TaskText("PNT", {{"X", "x"}, {"Y", "140"}, {"S1", "p"}}),
           TaskText("CMP", {{"L", "p"}, {"OP", "≠"}, {"R", "0"}, {"S2", "lit"}}),
           TaskText("INC", {{"S1", "x"}, {"S2", "1"}}),
           TaskText("CMP", {{"L", "x"}, {"OP", "＜"}, {"R", "300"}, {"S2", "scan"}}), TaskText("LBL", {{"S1", "lit"}}),
           TaskText("DAT", {{"S1", "p"}}, "variable")}));
  return ok ? 0 : 1;
}
